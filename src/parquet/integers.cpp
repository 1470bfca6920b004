#include "parquet/integers.h"

#include <limits>

namespace parquet {

IntegerRange integer_range(int bit_width, bool is_signed)
{
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    if (!is_signed)
        return {0, bit_width == 64 ? kMax : (int64_t{1} << bit_width) - 1};
    if (bit_width == 64)
        return {kMin, kMax};
    return {-(int64_t{1} << (bit_width - 1)), (int64_t{1} << (bit_width - 1)) - 1};
}

const int64_t* first_outside(std::span<const int64_t> values, IntegerRange range)
{
    // Values almost always fit: one pass without branches (which compilers vectorise) says whether
    // a second one must look for the culprit.
    bool bad = false;
    for (const int64_t v : values)
        bad |= (v < range.lo) | (v > range.hi);
    if (!bad)
        return nullptr;
    for (const int64_t& v : values)
        if (v < range.lo || v > range.hi)
            return &v;
    return nullptr;
}

}  // namespace parquet
