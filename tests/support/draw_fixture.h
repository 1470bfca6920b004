// The draw table the Parquet tests write and expect back, row for row the same as
// tools/interop/draws.mjs computes for the other tools, and a comparison that names the first
// difference.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "parquet/table.h"

namespace draw_fixture {

inline const std::array<const char*, 11> kNames = {
    "times",     "first_num", "second_num", "third_num", "fourth_num",        "fifth_num",
    "sixth_num", "bonus_num", "ball_set",   "numbers",   "numbers_with_bonus"};

inline int64_t num(uint64_t i, int k)
{
    if (i == 2)
        return 0;
    if (i == 3)
        return 255;
    return static_cast<int64_t>((i * 7 + static_cast<uint64_t>(k) * 11) % 43 + 1);
}

inline std::string ball(uint64_t i)
{
    if (i == 4)
        return "";
    if (i == 5)
        return "日本語のボールセット";
    if (i == 6)
        return "Ä€😀";
    return std::string(1, static_cast<char>('A' + i % 10));
}

inline parquet::ColumnType uint_type(int bits,
                                     parquet::ColumnKind kind = parquet::ColumnKind::Integer)
{
    parquet::ColumnType t;
    t.kind = kind;
    t.bit_width = bits;
    t.is_signed = false;
    return t;
}

// The eleven columns, REQUIRED unless `with_nulls`: then row 7 is null in every column, and row 8
// has an empty `numbers` and a `numbers_with_bonus` of [null, first number]. The integers are held
// in their columns' own types, as the reader gives them back.
inline parquet::Table make_table(uint64_t rows, bool with_nulls = false)
{
    using parquet::ColumnKind;
    parquet::Table t;
    t.num_rows = rows;
    std::vector<uint32_t> times;
    times.reserve(rows);
    std::array<std::vector<uint8_t>, kNames.size()> small;  // columns 1 to 7, 9 and 10
    for (size_t c = 0; c < kNames.size(); ++c) {
        parquet::Column col;
        col.name = kNames[c];
        col.type = c == 0   ? uint_type(32)
                   : c == 8 ? parquet::ColumnType{ColumnKind::String}
                            : uint_type(8);
        if (c == 8)
            col.type.physical = parquet::PhysicalType::ByteArray;
        if (c >= 9)
            col.type = uint_type(8, ColumnKind::IntegerList);
        col.type.nullable = with_nulls;
        col.type.element_nullable = with_nulls && c == 10;
        if (c != 0 && c < 8)
            small[c].reserve(rows);
        if (c >= 8)
            col.offsets.push_back(0);
        t.columns.push_back(std::move(col));
    }
    for (uint64_t i = 0; i < rows; ++i) {
        const bool null_row = with_nulls && i == 7;
        for (size_t c = 0; c < kNames.size(); ++c) {
            parquet::Column& col = t.columns[c];
            std::vector<uint8_t>& values = small[c];
            if (with_nulls)
                col.valid.push_back(null_row ? 0 : 1);
            if (c == 0)
                times.push_back(null_row ? 0 : i == 1 ? 4294967295u : static_cast<uint32_t>(i));
            else if (c < 8)
                values.push_back(null_row ? 0 : static_cast<uint8_t>(num(i, int(c) - 1)));
            else if (c == 8) {
                if (!null_row)
                    col.chars += ball(i);
                col.offsets.push_back(col.chars.size());
            } else {
                const bool special = with_nulls && i == 8;
                if (!null_row && !(special && c == 9)) {
                    if (special) {
                        values.push_back(0);
                        col.element_valid.push_back(0);
                        values.push_back(static_cast<uint8_t>(num(8, 0)));
                        col.element_valid.push_back(1);
                    } else {
                        for (int k = 0; k < (c == 9 ? 6 : 7); ++k) {
                            values.push_back(static_cast<uint8_t>(num(i, k)));
                            if (with_nulls && c == 10)
                                col.element_valid.push_back(1);
                        }
                    }
                }
                col.offsets.push_back(values.size());
            }
        }
    }
    t.columns[0].ints = std::move(times);
    for (size_t c = 1; c < kNames.size(); ++c)
        if (c != 8)
            t.columns[c].ints = std::move(small[c]);
    // A column without nulls leaves its validity empty.
    for (parquet::Column& col : t.columns) {
        if (std::find(col.valid.begin(), col.valid.end(), 0) == col.valid.end())
            col.valid.clear();
        if (std::find(col.element_valid.begin(), col.element_valid.end(), 0)
            == col.element_valid.end())
            col.element_valid.clear();
    }
    return t;
}

// The index of the first value that differs between two integer arrays, whatever types hold them,
// or the shorter one's size.
inline size_t first_different_value(const parquet::IntegerArray& a, const parquet::IntegerArray& b)
{
    return a.visit([&](const auto& x) {
        return b.visit([&](const auto& y) {
            const size_t n = std::min(x.size(), y.size());
            size_t i = 0;
            while (i < n && std::cmp_equal(x[i], y[i]))
                ++i;
            return i;
        });
    });
}

// The first difference between the values of two tables, or nothing. Types are compared by the
// caller, since another writer may annotate them differently.
inline std::optional<std::string> first_difference(const parquet::Table& got,
                                                   const parquet::Table& want)
{
    if (got.num_rows != want.num_rows)
        return "rows: " + std::to_string(got.num_rows) + " vs " + std::to_string(want.num_rows);
    if (got.columns.size() != want.columns.size())
        return "column count differs";
    for (size_t c = 0; c < want.columns.size(); ++c) {
        const parquet::Column& a = got.columns[c];
        const parquet::Column& b = want.columns[c];
        const std::string where = "column " + b.name + ": ";
        if (a.name != b.name)
            return where + "name " + a.name;
        if (a.type.kind != b.type.kind)
            return where + "kind differs";
        if (a.valid != b.valid)
            return where + "validity differs";
        if (a.element_valid != b.element_valid)
            return where + "element validity differs";
        if (a.offsets != b.offsets)
            return where + "offsets differ";
        if (a.chars != b.chars)
            return where + "text differs";
        const size_t i = first_different_value(a.ints, b.ints);
        if (i < std::min(a.ints.size(), b.ints.size()))
            return where + "value " + std::to_string(i) + " is " + a.ints.text(i) + ", expected "
                   + b.ints.text(i);
        if (a.ints.size() != b.ints.size())
            return where + "value count differs";
    }
    return std::nullopt;
}

}  // namespace draw_fixture
