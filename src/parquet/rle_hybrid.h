// The RLE / bit-packed hybrid encoding that Parquet uses for repetition and definition levels and
// for dictionary indices.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace parquet::rle {

// Decodes values of a fixed bit width from a hybrid stream. Decoding stops at the count asked for:
// a bit-packed run may claim more groups than the stream holds bytes for (writers pad the last
// run), and only the bytes of the values actually taken must be present.
class HybridDecoder {
public:
    HybridDecoder(std::span<const uint8_t> data, int bit_width);

    // Writes the next `count` values to `out`; throws Error when the stream ends first.
    void decode(uint8_t* out, size_t count);
    void decode(uint32_t* out, size_t count);
    // Writes map(value) for each of the next `count` values to `out`, so that dictionary indices
    // become the dictionary's entries in the same pass. Returns the map, with whatever state it
    // gathered on the way.
    template <typename T, typename Map>
    Map decode_mapped(T* out, size_t count, Map map);

private:
    static uint64_t load_le(const uint8_t* p, size_t avail)
    {
        uint64_t w = 0;
        if (avail >= 8) {
            std::memcpy(&w, p, 8);
        } else {
            for (size_t i = 0; i < avail; ++i)
                w |= static_cast<uint64_t>(p[i]) << (8 * i);
        }
        return w;
    }
    [[noreturn]] static void fail_past_end();
    void next_run();

    std::span<const uint8_t> _data;
    size_t _pos = 0;
    int _bit_width;
    // Current run.
    bool _literal = false;
    uint64_t _run_left = 0;
    uint32_t _rle_value = 0;
    const uint8_t* _packed = nullptr;  // literal run: its first byte
    size_t _packed_avail = 0;          // bytes of the literal run present in the stream
    uint64_t _packed_index = 0;        // next value's index within the literal run
    uint64_t _packed_bytes = 0;        // bytes the literal run claims
};

template <typename T, typename Map>
Map HybridDecoder::decode_mapped(T* out, size_t count, Map map)
{
    const int bw = _bit_width;
    const uint64_t mask = bw == 0 ? 0 : (~uint64_t{0} >> (64 - bw));
    while (count > 0) {
        if (_run_left == 0) {
            next_run();
            continue;
        }
        const size_t n = static_cast<size_t>(std::min<uint64_t>(_run_left, count));
        if (!_literal) {
            std::fill(out, out + n, map(_rle_value));
        } else {
            const uint64_t last_bit = (_packed_index + n) * static_cast<uint64_t>(bw);
            if ((last_bit + 7) / 8 > _packed_avail)
                fail_past_end();
            // Locals, not members: stores through a byte-sized `out` could alias the members and
            // force them to be reloaded for every value.
            const uint8_t* const packed = _packed;
            const size_t avail = _packed_avail;
            const uint64_t index = _packed_index;
            size_t i = 0;
            // Whole groups of eight values of at most 8 bits: one load each.
            if (bw <= 8 && (index & 7) == 0) {
                const uint8_t* p = packed + (index / 8) * bw;
                for (; i + 8 <= n; i += 8, p += bw) {
                    const uint64_t w = load_le(p, avail - static_cast<size_t>(p - packed));
                    for (int k = 0; k < 8; ++k)
                        out[i + k] = map(static_cast<uint32_t>((w >> (k * bw)) & mask));
                }
            }
            for (; i < n; ++i) {
                const uint64_t bit = (index + i) * static_cast<uint64_t>(bw);
                const size_t byte = static_cast<size_t>(bit / 8);
                const uint64_t w = load_le(packed + byte, avail - byte);
                out[i] = map(static_cast<uint32_t>((w >> (bit % 8)) & mask));
            }
            _packed_index += n;
        }
        _run_left -= n;
        out += n;
        count -= n;
    }
    return map;
}

// Appends the hybrid encoding of `values` (each below 2^bit_width) to `out`, without a length
// prefix.
void encode(std::span<const uint32_t> values, int bit_width, std::vector<uint8_t>& out);
void encode(std::span<const uint8_t> values, int bit_width, std::vector<uint8_t>& out);

// Smallest bit width that holds `max_value`.
int bit_width_for(uint64_t max_value);

}  // namespace parquet::rle
