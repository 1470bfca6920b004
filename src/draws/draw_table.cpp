#include "draws/draw_table.h"

#include <QVariantList>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {

const char* const kNumberNames[DrawTable::kNumberColumns] = {
    "first_num", "second_num", "third_num", "fourth_num", "fifth_num", "sixth_num", "bonus_num",
};

std::array<quint8, DrawTable::kNumberColumns> numbers_of(const DrawRecord& r)
{
    return {r.first_num, r.second_num, r.third_num, r.fourth_num, r.fifth_num, r.sixth_num, r.bonus_num};
}

bool offsets_consistent(const std::vector<quint64>& offsets, size_t rows, size_t values)
{
    if (offsets.size() != rows + 1 || offsets.front() != 0 || offsets.back() != values)
        return false;
    return std::is_sorted(offsets.begin(), offsets.end());
}

QVariantList to_variant_list(std::span<const quint8> values)
{
    QVariantList list;
    list.reserve(qsizetype(values.size()));
    for (quint8 v : values)
        list.append(int(v));
    return list;
}

// Appends the span [offsets[row], offsets[row+1]) of a flat list column to an output column.
template <typename Values>
void copy_span(const Values& values, const std::vector<quint64>& offsets, size_t row, Values& out_values,
               std::vector<quint64>& out_offsets)
{
    out_values.insert(out_values.end(), values.begin() + qsizetype(offsets[row]),
                      values.begin() + qsizetype(offsets[row + 1]));
    out_offsets.push_back(quint64(out_values.size()));
}

}  // namespace

const QStringList& DrawTable::column_names()
{
    static const QStringList names = base_column_names() + QStringList{"numbers", "numbers_with_bonus"};
    return names;
}

const QStringList& DrawTable::base_column_names()
{
    static const QStringList names = [] {
        QStringList n{"times"};
        for (const char* name : kNumberNames)
            n.append(QString::fromLatin1(name));
        n.append("ball_set");
        return n;
    }();
    return names;
}

DrawTablePtr DrawTable::without_columns()
{
    static const DrawTablePtr table = std::make_shared<const DrawTable>();
    return table;
}

DrawTablePtr DrawTable::with_columns_no_rows()
{
    static const DrawTablePtr table = [] {
        Columns c;
        c.ball_set_offsets = {0};
        c.numbers_offsets = {0};
        c.with_bonus_offsets = {0};
        return from_columns(std::move(c));
    }();
    return table;
}

DrawTablePtr DrawTable::from_columns(Columns columns)
{
    auto table = std::make_shared<DrawTable>();
    table->has_columns_ = true;
    table->cols_ = std::move(columns);
    table->check_consistent();
    const auto& t = table->cols_.times;
    table->sorted_unique_ = std::adjacent_find(t.begin(), t.end(), std::greater_equal<quint32>()) == t.end();
    return table;
}

void DrawTable::check_consistent() const
{
    const size_t rows = cols_.times.size();
    for (const auto& column : cols_.numbers) {
        if (column.size() != rows)
            throw std::invalid_argument("draw table: number column length differs from times");
    }
    if (!offsets_consistent(cols_.ball_set_offsets, rows, cols_.ball_set_chars.size()))
        throw std::invalid_argument("draw table: ball_set offsets are inconsistent");
    if (!offsets_consistent(cols_.numbers_offsets, rows, cols_.numbers_values.size()))
        throw std::invalid_argument("draw table: numbers offsets are inconsistent");
    if (!offsets_consistent(cols_.with_bonus_offsets, rows, cols_.with_bonus_values.size()))
        throw std::invalid_argument("draw table: numbers_with_bonus offsets are inconsistent");
}

DrawTablePtr DrawTable::from_records(const std::vector<DrawRecord>& records)
{
    Columns c;
    const size_t n = records.size();
    c.times.reserve(n);
    for (auto& column : c.numbers)
        column.reserve(n);
    c.ball_set_offsets.reserve(n + 1);
    c.numbers_values.reserve(n * 6);
    c.with_bonus_values.reserve(n * 7);
    c.ball_set_offsets.push_back(0);
    c.numbers_offsets.push_back(0);
    c.with_bonus_offsets.push_back(0);
    for (const DrawRecord& r : records) {
        c.times.push_back(r.times);
        const auto nums = numbers_of(r);
        for (int i = 0; i < kNumberColumns; ++i)
            c.numbers[size_t(i)].push_back(nums[size_t(i)]);
        c.ball_set_chars += r.ball_set.toStdString();
        c.ball_set_offsets.push_back(c.ball_set_chars.size());
        // The list columns are computed here, once, when the rows enter a table.
        c.numbers_values.insert(c.numbers_values.end(), nums.begin(), nums.begin() + 6);
        c.numbers_offsets.push_back(c.numbers_values.size());
        c.with_bonus_values.insert(c.with_bonus_values.end(), nums.begin(), nums.end());
        c.with_bonus_offsets.push_back(c.with_bonus_values.size());
    }
    return from_columns(std::move(c));
}

bool DrawTable::has_times(quint32 times) const
{
    const auto& t = cols_.times;
    if (sorted_unique_)
        return std::binary_search(t.begin(), t.end(), times);
    return std::find(t.begin(), t.end(), times) != t.end();
}

QString DrawTable::ball_set(qsizetype row) const
{
    const quint64 begin = cols_.ball_set_offsets[size_t(row)];
    const quint64 end = cols_.ball_set_offsets[size_t(row) + 1];
    return QString::fromUtf8(cols_.ball_set_chars.data() + begin, qsizetype(end - begin));
}

std::span<const quint8> DrawTable::numbers(qsizetype row) const
{
    const quint64 begin = cols_.numbers_offsets[size_t(row)];
    const quint64 end = cols_.numbers_offsets[size_t(row) + 1];
    return {cols_.numbers_values.data() + begin, size_t(end - begin)};
}

std::span<const quint8> DrawTable::numbers_with_bonus(qsizetype row) const
{
    const quint64 begin = cols_.with_bonus_offsets[size_t(row)];
    const quint64 end = cols_.with_bonus_offsets[size_t(row) + 1];
    return {cols_.with_bonus_values.data() + begin, size_t(end - begin)};
}

DrawRecord DrawTable::record(qsizetype row) const
{
    return DrawRecord{times(row),         number(row, 0), number(row, 1), number(row, 2),
                      number(row, 3),     number(row, 4), number(row, 5), number(row, 6),
                      ball_set(row)};
}

QVariantMap DrawTable::row_map(qsizetype row) const
{
    QVariantMap map;
    map.insert(QStringLiteral("times"), qint64(times(row)));
    for (int i = 0; i < kNumberColumns; ++i)
        map.insert(QString::fromLatin1(kNumberNames[i]), int(number(row, i)));
    map.insert(QStringLiteral("ball_set"), ball_set(row));
    map.insert(QStringLiteral("numbers"), to_variant_list(numbers(row)));
    map.insert(QStringLiteral("numbers_with_bonus"), to_variant_list(numbers_with_bonus(row)));
    return map;
}

DrawTablePtr DrawTable::appended(const DrawRecord& record) const
{
    return combine(*this, *from_records({record}), false);
}

DrawTablePtr DrawTable::replaced(const DrawRecord& record) const
{
    return filtered_out(record.times)->appended(record);
}

DrawTablePtr DrawTable::deleted(quint32 times) const
{
    return filtered_out(times);
}

DrawTablePtr DrawTable::merged(const std::vector<DrawRecord>& records) const
{
    return combine(*this, *from_records(records), true);
}

DrawTablePtr DrawTable::filtered_out(quint32 times) const
{
    std::vector<quint64> picks;
    picks.reserve(cols_.times.size());
    for (size_t i = 0; i < cols_.times.size(); ++i) {
        if (cols_.times[i] != times)
            picks.push_back(i);
    }
    return gather(*this, DrawTable(), picks);
}

DrawTablePtr DrawTable::combine(const DrawTable& a, const DrawTable& b, bool keep_last)
{
    const quint64 na = quint64(a.row_count());
    const quint64 n = na + quint64(b.row_count());
    auto times_of = [&](quint64 i) { return i < na ? a.cols_.times[i] : b.cols_.times[i - na]; };
    auto by_times = [&](quint64 x, quint64 y) { return times_of(x) < times_of(y); };

    // A stable order by times over the rows of `a` followed by those of `b`. A sorted `a` (the usual
    // case) only needs the few new rows sorted and merged in; std::merge keeps `a` first on ties.
    std::vector<quint64> order(n);
    std::iota(order.begin(), order.end(), quint64(0));
    if (std::is_sorted(a.cols_.times.begin(), a.cols_.times.end())) {
        std::stable_sort(order.begin() + qsizetype(na), order.end(), by_times);
        std::vector<quint64> merged_order(n);
        std::merge(order.begin(), order.begin() + qsizetype(na), order.begin() + qsizetype(na), order.end(),
                   merged_order.begin(), by_times);
        order.swap(merged_order);
    } else {
        std::stable_sort(order.begin(), order.end(), by_times);
    }

    if (keep_last) {
        // In a stable order the last row of each run of equal times is the one that came last.
        std::vector<quint64> kept;
        kept.reserve(n);
        for (size_t i = 0; i < order.size(); ++i) {
            if (i + 1 == order.size() || times_of(order[i + 1]) != times_of(order[i]))
                kept.push_back(order[i]);
        }
        order.swap(kept);
    }
    return gather(a, b, order);
}

DrawTablePtr DrawTable::gather(const DrawTable& a, const DrawTable& b, const std::vector<quint64>& picks)
{
    const quint64 na = quint64(a.row_count());
    const size_t n = picks.size();
    Columns out;
    out.times.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const quint64 p = picks[i];
        out.times[i] = p < na ? a.cols_.times[p] : b.cols_.times[p - na];
    }
    for (int c = 0; c < kNumberColumns; ++c) {
        auto& column = out.numbers[size_t(c)];
        const auto& ca = a.cols_.numbers[size_t(c)];
        const auto& cb = b.cols_.numbers[size_t(c)];
        column.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const quint64 p = picks[i];
            column[i] = p < na ? ca[p] : cb[p - na];
        }
    }
    out.ball_set_offsets.reserve(n + 1);
    out.numbers_offsets.reserve(n + 1);
    out.with_bonus_offsets.reserve(n + 1);
    out.numbers_values.reserve(n * 6);
    out.with_bonus_values.reserve(n * 7);
    out.ball_set_offsets.push_back(0);
    out.numbers_offsets.push_back(0);
    out.with_bonus_offsets.push_back(0);
    for (size_t i = 0; i < n; ++i) {
        const quint64 p = picks[i];
        const Columns& src = p < na ? a.cols_ : b.cols_;
        const size_t row = size_t(p < na ? p : p - na);
        copy_span(src.ball_set_chars, src.ball_set_offsets, row, out.ball_set_chars, out.ball_set_offsets);
        copy_span(src.numbers_values, src.numbers_offsets, row, out.numbers_values, out.numbers_offsets);
        copy_span(src.with_bonus_values, src.with_bonus_offsets, row, out.with_bonus_values,
                  out.with_bonus_offsets);
    }
    return from_columns(std::move(out));
}
