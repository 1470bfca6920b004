#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace parquet {

// Length of the well-formed UTF-8 sequence at the start of `data` (of `size` bytes, at least one),
// or 0 when none starts there. The ranges are those of the Unicode standard's table of well-formed
// byte sequences: no overlong forms, no surrogates, nothing beyond U+10FFFF.
inline int utf8_sequence_length(const uint8_t* data, size_t size)
{
    const uint8_t lead = data[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    uint8_t low = 0x80;  // allowed range of the second byte
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        else if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;  // no overlong forms
        else if (lead == 0xF4)
            high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (size < size_t(length))
        return 0;
    if (data[1] < low || data[1] > high)
        return 0;
    for (int k = 2; k < length; ++k)
        if (data[k] < 0x80 || data[k] > 0xBF)
            return 0;
    return length;
}

// True when `s` is well-formed UTF-8.
bool is_valid_utf8(std::string_view s);

}  // namespace parquet
