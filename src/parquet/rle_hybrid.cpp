#include "parquet/rle_hybrid.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "parquet/reader.h"

namespace parquet::rle {

int bit_width_for(uint64_t max_value)
{
    int w = 0;
    while (w < 64 && (max_value >> w) != 0)
        ++w;
    return w;
}

HybridDecoder::HybridDecoder(std::span<const uint8_t> data, int bit_width)
    : _data(data)
    , _bit_width(bit_width)
{
    if (bit_width < 0 || bit_width > 32)
        throw Error("bit width " + std::to_string(bit_width) + " is out of range");
}

void HybridDecoder::next_run()
{
    if (_literal) {
        _pos += static_cast<size_t>(
            _packed_bytes);  // the run was consumed whole, so its bytes are present
        _literal = false;
    }
    uint64_t header = 0;
    for (int shift = 0;; shift += 7) {
        if (_pos >= _data.size())
            throw Error("encoded values end before the value count is reached");
        if (shift > 35)
            throw Error("bad run header in encoded values");
        const uint8_t b = _data[_pos++];
        header |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80))
            break;
    }
    if (header & 1) {
        const uint64_t groups = header >> 1;
        _literal = true;
        _run_left = groups * 8;
        _packed = _data.data() + _pos;
        _packed_avail = _data.size() - _pos;
        _packed_index = 0;
        _packed_bytes = groups * static_cast<uint64_t>(_bit_width);
    } else {
        _run_left = header >> 1;
        const size_t nbytes = static_cast<size_t>((_bit_width + 7) / 8);
        if (_data.size() - _pos < nbytes)
            throw Error("encoded values end inside a run");
        uint32_t v = 0;
        for (size_t i = 0; i < nbytes; ++i)
            v |= static_cast<uint32_t>(_data[_pos + i]) << (8 * i);
        _pos += nbytes;
        if (_bit_width < 32 && (v >> _bit_width) != 0)
            throw Error("run value does not fit its bit width");
        _rle_value = v;
    }
}

void HybridDecoder::fail_past_end()
{
    throw Error("bit-packed run runs past the end of its data");
}

void HybridDecoder::decode(uint8_t* out, size_t count)
{
    if (_bit_width > 8)
        throw Error("level bit width above 8");
    decode_mapped(out, count, [](uint32_t v) { return static_cast<uint8_t>(v); });
}

void HybridDecoder::decode(uint32_t* out, size_t count)
{
    decode_mapped(out, count, [](uint32_t v) { return v; });
}

namespace {

void put_varint(uint64_t v, std::vector<uint8_t>& out)
{
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

template <typename T>
void encode_values(std::span<const T> v, int bw, std::vector<uint8_t>& out)
{
    const size_t n = v.size();
    const size_t value_bytes = static_cast<size_t>((bw + 7) / 8);
    auto run_at = [&](size_t k) {
        size_t j = k + 1;
        while (j < n && v[j] == v[k])
            ++j;
        return j - k;
    };
    constexpr size_t kMaxGroups = 63;  // keeps every literal header in one byte
    size_t i = 0;
    while (i < n) {
        const size_t r = run_at(i);
        if (r >= 8) {
            put_varint(static_cast<uint64_t>(r) << 1, out);
            for (size_t b = 0; b < value_bytes; ++b)
                out.push_back(static_cast<uint8_t>(v[i] >> (8 * b)));
            i += r;
            continue;
        }
        // Literal groups of eight, until a run of eight or more starts at a group boundary.
        size_t end = i;
        while (end < n && (end - i) / 8 < kMaxGroups) {
            if (end > i && run_at(end) >= 8)
                break;
            end += 8;
        }
        end = std::min(end, n);
        const size_t groups = (end - i + 7) / 8;
        put_varint(static_cast<uint64_t>(groups) << 1 | 1, out);
        const size_t start = out.size();
        out.resize(start + groups * static_cast<size_t>(bw), 0);
        // Values go into an accumulator that is emptied a byte at a time (bw <= 32 keeps it
        // below 40 bits); the padding of the last group stays zero.
        uint8_t* p = out.data() + start;
        size_t k = i;
        if (bw <= 8) {
            // Eight values of at most 8 bits fill exactly `bw` bytes: one word per group.
            for (; k + 8 <= end; k += 8, p += bw) {
                uint64_t group = 0;
                for (int g = 0; g < 8; ++g)
                    group |= static_cast<uint64_t>(v[k + size_t(g)]) << (g * bw);
                std::memcpy(p, &group, static_cast<size_t>(bw));
            }
        }
        uint64_t bits = 0;
        int filled = 0;
        for (; k < end; ++k) {
            bits |= static_cast<uint64_t>(v[k]) << filled;
            filled += bw;
            while (filled >= 8) {
                *p++ = static_cast<uint8_t>(bits);
                bits >>= 8;
                filled -= 8;
            }
        }
        if (filled > 0)
            *p = static_cast<uint8_t>(bits);
        i = end;
    }
}

}  // namespace

void encode(std::span<const uint32_t> values, int bit_width, std::vector<uint8_t>& out)
{
    encode_values(values, bit_width, out);
}

void encode(std::span<const uint8_t> values, int bit_width, std::vector<uint8_t>& out)
{
    encode_values(values, bit_width, out);
}

}  // namespace parquet::rle
