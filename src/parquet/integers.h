#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace parquet {

// Parquet stores its fixed-width integers little-endian, as the hosts this library builds for do.
inline uint32_t load_u32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void put_u32(std::vector<uint8_t>& out, uint32_t v)
{
    const size_t at = out.size();
    out.resize(at + 4);
    std::memcpy(out.data() + at, &v, 4);
}

// The values an integer column's logical type holds. The upper end is unsigned, so that an
// unsigned 64-bit column's whole range is expressed.
struct IntegerRange {
    int64_t lo;
    uint64_t hi;

    template <typename T>
    bool contains(T v) const
    {
        return !std::cmp_less(v, lo) && !std::cmp_greater(v, hi);
    }
    // Whether every value of T is inside, so that values of T need no check.
    template <typename T>
    bool contains_type() const
    {
        return contains(std::numeric_limits<T>::min()) && contains(std::numeric_limits<T>::max());
    }
};

// The range of a logical integer type; `bit_width` is 8, 16, 32 or 64.
IntegerRange integer_range(int bit_width, bool is_signed);

// The index of the first of `values` outside `range`, or values.size() when every one is inside.
template <typename T>
size_t first_outside(std::span<const T> values, IntegerRange range)
{
    if (range.contains_type<T>())
        return values.size();
    // Values almost always fit: one pass without branches (which compilers vectorise) says whether
    // a second one must look for the culprit.
    bool bad = false;
    for (const T v : values)
        bad |= !range.contains(v);
    if (!bad)
        return values.size();
    size_t i = 0;
    while (range.contains(values[i]))
        ++i;
    return i;
}

}  // namespace parquet
