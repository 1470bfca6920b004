#pragma once

#include <cstdint>
#include <cstring>
#include <span>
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

// The values an integer column's logical type holds, as int64 (an unsigned 64-bit column is
// limited to what int64 holds, as the Table keeps every integer in an int64).
struct IntegerRange {
    int64_t lo;
    int64_t hi;
};

// The range of a logical integer type; `bit_width` is 8, 16, 32 or 64.
IntegerRange integer_range(int bit_width, bool is_signed);

// The first of `values` outside `range`, or null when every one is inside.
const int64_t* first_outside(std::span<const int64_t> values, IntegerRange range);

}  // namespace parquet
