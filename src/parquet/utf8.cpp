/*
 * Checks a whole string for well-formed UTF-8, stopping at the first sequence that is not; an
 * empty string passes.
 */
#include "parquet/utf8.h"

#include <cstring>

namespace parquet {

bool is_valid_utf8(std::string_view s)
{
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const uint8_t* end = p + s.size();
    while (p < end) {
        // ASCII fast path, eight bytes at a time.
        if (end - p >= 8) {
            uint64_t w;
            // Copied because p may not be aligned for a uint64_t.
            std::memcpy(&w, p, 8);
            // No byte has its top bit set, so all eight are ASCII.
            if ((w & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        const int length = utf8_sequence_length(p, size_t(end - p));
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

}  // namespace parquet
