/*
 * Decodes a run of delta-packed integers: a header with the block layout, value count and first
 * value, then blocks of bit-packed deltas. Cursor walks the bytes for the variable-length fields,
 * while the packed deltas are read directly at its position. A running value gathers each delta
 * plus its block's minimum, and a position past the end of the data throws Error.
 */
#include "parquet/delta_encoding.h"

#include <string>

#include "parquet/reader.h"

namespace parquet::delta {

namespace {

struct Cursor {
    std::span<const uint8_t> data;
    size_t pos = 0;

    // Low seven bits come first: 0x96 0x01 gives 22 + (1 << 7) = 150. Ten bytes without a final
    // one throw.
    uint64_t varint()
    {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos >= data.size())
                throw Error("delta-encoded values end early");
            const uint8_t b = data[pos++];
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        throw Error("bad variable-length integer in delta-encoded values");
    }
    // Undoes the sign folding: 0, 1, 2, 3 become 0, -1, 1, -2.
    int64_t zigzag()
    {
        const uint64_t v = varint();
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
};

}  // namespace

size_t decode_binary_packed(std::span<const uint8_t> data, size_t count, int bits, int64_t* out)
{
    if (bits != 32 && bits != 64)
        throw Error("delta decoding needs 32 or 64 bits");
    Cursor c{data};
    const uint64_t block_size = c.varint();
    const uint64_t miniblocks = c.varint();
    const uint64_t total = c.varint();
    uint64_t value = static_cast<uint64_t>(c.zigzag());
    // These limits keep miniblocks at 32768 or fewer, which bounds the widths buffer, and make
    // per_mini a multiple of 32.
    if (block_size == 0 || block_size % 128 != 0 || block_size > (1u << 20) || miniblocks == 0
        || block_size % miniblocks != 0 || (block_size / miniblocks) % 32 != 0)
        throw Error("bad delta-encoding block layout");
    if (total < count)
        throw Error("delta-encoded values hold fewer values than the page needs");
    const uint64_t per_mini = block_size / miniblocks;
    const uint64_t mask = bits == 32 ? 0xffffffffull : ~0ull;
    // For 32 bits the low half is sign-extended, so 0xffffffff is stored as -1.
    auto emit = [&](size_t i) {
        out[i] = bits == 32
                     ? static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(value)))
                     : static_cast<int64_t>(value);
    };
    size_t done = 0;
    if (count > 0)
        emit(done++);
    std::vector<uint8_t> widths(static_cast<size_t>(miniblocks));
    while (done < count) {
        const uint64_t min_delta = static_cast<uint64_t>(c.zigzag());
        if (data.size() - c.pos < miniblocks)
            throw Error("delta-encoded values end early");
        for (uint64_t m = 0; m < miniblocks; ++m) {
            widths[m] = data[c.pos++];
            // Some writers form 32-bit deltas in 64-bit arithmetic, so widths up to 64 occur either
            // way.
            if (widths[m] > 64)
                throw Error("delta-encoding bit width too large");
        }
        for (uint64_t m = 0; m < miniblocks && done < count; ++m) {
            const int w = widths[m];
            const uint64_t n = std::min<uint64_t>(per_mini, count - done);
            // Only the bytes of the values taken must be present; the rest of the miniblock is
            // padding.
            const uint64_t need = (n * w + 7) / 8;
            if (data.size() - c.pos < need)
                throw Error("delta-encoded values end early");
            const uint8_t* p = data.data() + c.pos;
            for (uint64_t k = 0; k < n; ++k) {
                uint64_t delta = 0;
                const uint64_t bit = k * w;
                // Gathers w bits, lowest first, across byte borders. With w = 3 and k = 2, bit 6
                // gives two bits from byte 0, then one from byte 1.
                for (int b = 0; b < w;) {
                    const uint64_t at = bit + b;
                    const int shift = static_cast<int>(at % 8);
                    const int take = std::min(w - b, 8 - shift);
                    delta |= static_cast<uint64_t>((p[at / 8] >> shift) & ((1u << take) - 1)) << b;
                    b += take;
                }
                value = (value + min_delta + delta) & mask;
                emit(done++);
            }
            // Always whole bytes, as per_mini is a multiple of 32. The clamp allows a cut-off last
            // miniblock and keeps pos within data.
            const uint64_t full = per_mini * w / 8;
            c.pos += static_cast<size_t>(std::min<uint64_t>(full, data.size() - c.pos));
        }
    }
    return c.pos;
}

}  // namespace parquet::delta
