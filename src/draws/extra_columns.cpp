/*
 * Builds a column by copying ranges of rows from a source column and filling the gaps with nulls.
 * A build starts from empty_like, takes append_rows and append_null in row order, and ends with
 * finish. Strings and lists keep their rows as ranges of one flat buffer, so appending them shifts
 * offsets as well as copying values. append_rows indexes without bounds checks, so a source has to
 * pass check first.
 */
#include "draws/extra_columns.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace extra_columns {
namespace {

bool has_offsets(const parquet::Column& column)
{
    return column.type.kind != parquet::ColumnKind::Integer;
}

[[noreturn]] void inconsistent(const parquet::Column& column, const char* what)
{
    throw std::invalid_argument("draw table: column '" + column.name + "' " + what);
}

// Appends `count` presence flags to `out`: those of `source` from `first` on, or all present when
// `source` holds no null. Flags are only kept once some row is null.
void append_flags(std::vector<uint8_t>& out, size_t rows_before, const std::vector<uint8_t>& source,
                  size_t first, size_t count)
{
    if (out.empty() && source.empty())
        return;
    // Empty flags mean that every row is present, so the earlier rows are filled in late: 3 rows
    // without flags plus source flags {1, 0} give {1, 1, 1, 1, 0}.
    if (out.empty())
        out.assign(rows_before, 1);
    if (source.empty())
        out.insert(out.end(), count, 1);
    else
        out.insert(out.end(), source.begin() + std::ptrdiff_t(first),
                   source.begin() + std::ptrdiff_t(first + count));
}

size_t row_count(const parquet::Column& column)
{
    return has_offsets(column) ? column.offsets.size() - 1 : column.ints.size();
}

}  // namespace

void check(const parquet::Column& column, size_t rows)
{
    if (has_offsets(column)) {
        const size_t values = column.type.kind == parquet::ColumnKind::String ? column.chars.size()
                                                                              : column.ints.size();
        // The size test comes first, so front() and back() never meet an empty vector. Sorted
        // offsets from 0 to the value count keep each row's range inside the buffer.
        if (column.offsets.size() != rows + 1 || column.offsets.front() != 0
            || column.offsets.back() != values
            || !std::is_sorted(column.offsets.begin(), column.offsets.end()))
            inconsistent(column, "has inconsistent offsets");
        if (!column.element_valid.empty() && column.element_valid.size() != column.ints.size())
            inconsistent(column, "has inconsistent element flags");
    } else if (column.ints.size() != rows) {
        inconsistent(column, "has the wrong number of rows");
    }
    if (!column.valid.empty() && column.valid.size() != rows)
        inconsistent(column, "has the wrong number of presence flags");
}

parquet::Column empty_like(const parquet::Column& column)
{
    parquet::Column out;
    out.name = column.name;
    out.type = column.type;
    // Takes over the source's integer element type, because append_rows later asks `out` for a
    // vector of exactly that type.
    column.ints.visit([&]<typename T>(const std::vector<T>&) { out.ints = std::vector<T>(); });
    if (has_offsets(column))
        out.offsets.push_back(0);
    return out;
}

void append_rows(parquet::Column& out, const parquet::Column& source, size_t first, size_t count)
{
    if (count == 0)
        return;
    // Has to run before offsets or values grow, while row_count(out) still gives the old count.
    append_flags(out.valid, row_count(out), source.valid, first, count);
    size_t value_first = first;
    size_t value_count = count;
    if (has_offsets(source)) {
        value_first = size_t(source.offsets[first]);
        value_count = size_t(source.offsets[first + count]) - value_first;
        // Offsets are rebased to the end of `out`: with source offsets {0, 2, 5, 9}, first = 1,
        // count = 2 and 4 values already in `out`, value_first is 2 and the offsets 5 and 9 become
        // 7 and 11.
        const uint64_t base =
            out.type.kind == parquet::ColumnKind::String ? out.chars.size() : out.ints.size();
        for (size_t r = first + 1; r <= first + count; ++r)
            out.offsets.push_back(source.offsets[r] - value_first + base);
    }
    if (source.type.kind == parquet::ColumnKind::String) {
        out.chars.append(source.chars, value_first, value_count);
        return;
    }
    // Element flags follow value positions, not rows, and also go in before the values do.
    if (source.type.kind == parquet::ColumnKind::IntegerList)
        append_flags(out.element_valid, out.ints.size(), source.element_valid, value_first,
                     value_count);
    source.ints.visit([&]<typename T>(const std::vector<T>& values) {
        std::vector<T>& target = out.ints.get<T>();
        target.insert(target.end(), values.begin() + std::ptrdiff_t(value_first),
                      values.begin() + std::ptrdiff_t(value_first + value_count));
    });
}

void append_null(parquet::Column& out)
{
    const size_t rows = row_count(out);
    if (out.valid.empty())
        out.valid.assign(rows, 1);
    out.valid.push_back(0);
    out.type.nullable = true;
    // A null string or list spans no values and repeats the last offset; a null integer still
    // needs a 0 to hold its place.
    if (has_offsets(out))
        out.offsets.push_back(out.offsets.back());
    else
        out.ints.visit([](auto& values) { values.push_back(0); });
}

void finish(parquet::Column& out)
{
    if (std::find(out.valid.begin(), out.valid.end(), uint8_t(0)) == out.valid.end())
        out.valid.clear();
    if (std::find(out.element_valid.begin(), out.element_valid.end(), uint8_t(0))
        == out.element_valid.end())
        out.element_valid.clear();
}

}  // namespace extra_columns
