/*
 * Computes the inclusive bounds of an integer type from its width and signedness.
 */
#include "parquet/integers.h"

#include <limits>

namespace parquet {

IntegerRange integer_range(int bit_width, bool is_signed)
{
    // Shifting a 64-bit value by 64 is undefined, so that width is handled apart.
    if (!is_signed)
        return {0, bit_width == 64 ? std::numeric_limits<uint64_t>::max()
                                   : (uint64_t{1} << bit_width) - 1};
    if (bit_width == 64)
        return {std::numeric_limits<int64_t>::min(), uint64_t(std::numeric_limits<int64_t>::max())};
    // Width 8 gives -128 and 127.
    return {-(int64_t{1} << (bit_width - 1)), (uint64_t{1} << (bit_width - 1)) - 1};
}

}  // namespace parquet
