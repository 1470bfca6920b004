/*
 * Reads and writes streams that mix repeated-value runs with bit-packed ones. The decoder keeps a
 * position and the state of one current run; next_run() parses a header into that state, and the
 * decoding methods take values from it, calling next_run() again when the run is used up. A run
 * can therefore span several calls, and the calls must follow stream order. The encode overloads
 * only wrap their values in a lambda for the shared template.
 */
#include "parquet/rle_hybrid.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "parquet/reader.h"

namespace parquet::rle {

// Counts the shifts needed to bring the value to zero: 5 takes three, so its width is 3, and 0
// gives width 0.
int bit_width_for(uint64_t max_value)
{
    int w = 0;
    // The bound is tested first because shifting a 64-bit value by 64 is undefined.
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

// Call only when _run_left is 0. A header may announce an empty run, so callers loop until
// _run_left is positive.
void HybridDecoder::next_run()
{
    // _pos stays at a literal run's first byte while its values are taken, so the run is stepped
    // over here.
    if (_literal) {
        _pos += static_cast<size_t>(
            _packed_bytes);  // the run was consumed whole, so its bytes are present
        _literal = false;
    }
    uint64_t header = 0;
    for (int shift = 0;; shift += 7) {
        if (_pos >= _data.size())
            throw Error("encoded values end before the value count is reached");
        // At most six header bytes, or 42 bits, are accepted, which keeps the products with 8 and
        // the bit width below from overflowing.
        if (shift > 35)
            throw Error("bad run header in encoded values");
        const uint8_t b = _data[_pos++];
        header |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80))
            break;
    }
    // The low bit picks the kind: header 3 is one group of eight packed values, header 16 one
    // value repeated eight times.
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
        // The repeated value takes whole bytes, lowest first: width 9 takes two, width 0 none,
        // leaving the value 0.
        const size_t nbytes = static_cast<size_t>((_bit_width + 7) / 8);
        if (_data.size() - _pos < nbytes)
            throw Error("encoded values end inside a run");
        uint32_t v = 0;
        for (size_t i = 0; i < nbytes; ++i)
            v |= static_cast<uint32_t>(_data[_pos + i]) << (8 * i);
        _pos += nbytes;
        // Width 32 is exempt because shifting a uint32_t by 32 is undefined.
        if (_bit_width < 32 && (v >> _bit_width) != 0)
            throw Error("run value does not fit its bit width");
        _rle_value = v;
    }
}

// False does not prove the values differ: a packed run of equal values, or two shorter runs in a
// row, also gives false.
bool HybridDecoder::starts_with_run_of(uint32_t value, uint64_t count) const
{
    if (_pos != 0 || _run_left != 0)
        return false;
    // The first run read as decoding reads it, by a copy, so that this decoder stays at the start.
    HybridDecoder probe(*this);
    try {
        probe.next_run();
    } catch (const Error&) {
        return false;  // left to the decoding proper to report
    }
    return !probe._literal && probe._run_left >= count && probe._rle_value == value;
}

size_t HybridDecoder::append_zero_positions(size_t count, uint64_t base, std::vector<uint64_t>& out)
{
    if (_bit_width != 1)
        throw Error("positions of zeros asked of levels wider than 1 bit");
    const size_t before = out.size();
    while (count > 0) {
        if (_run_left == 0) {
            next_run();
            continue;
        }
        const size_t n = static_cast<size_t>(std::min<uint64_t>(_run_left, count));
        if (!_literal) {
            if (_rle_value == 0)
                for (size_t k = 0; k < n; ++k)
                    out.push_back(base + k);
        } else {
            const uint64_t index = _packed_index;
            if ((index + n + 7) / 8 > _packed_avail)
                fail_past_end();
            // Up to 57 values a word (a word read at any bit offset holds that many whole): its
            // clear bits, lowest first, are the zeros among them.
            for (uint64_t bit = index; bit < index + n;) {
                const size_t byte = static_cast<size_t>(bit / 8);
                const uint64_t take = std::min<uint64_t>(57, index + n - bit);
                const uint64_t w = load_le(_packed + byte, _packed_avail - byte) >> (bit % 8);
                // Without the mask, inverting would turn bits past the wanted values into false
                // zeros. With w = 1011 in binary and take = 4, only bit 2 remains, giving at + 2.
                uint64_t zeros = ~w & ((uint64_t{1} << take) - 1);
                const uint64_t at = base + (bit - index);
                while (zeros != 0) {
                    out.push_back(at + static_cast<uint64_t>(std::countr_zero(zeros)));
                    // Clears the lowest set bit, so the loop runs once per zero found.
                    zeros &= zeros - 1;
                }
                bit += take;
            }
            _packed_index += n;
        }
        _run_left -= n;
        base += n;
        count -= n;
    }
    return out.size() - before;
}

void HybridDecoder::fail_past_end()
{
    throw Error("bit-packed run runs past the end of its data");
}

void HybridDecoder::decode(uint8_t* out, size_t count)
{
    // A wider value would lose its high bits in the cast to a byte.
    if (_bit_width > 8)
        throw Error("level bit width above 8");
    decode_mapped(out, count, [](uint32_t v) { return static_cast<uint8_t>(v); });
}

void HybridDecoder::decode(uint32_t* out, size_t count)
{
    decode_mapped(out, count, [](uint32_t v) { return v; });
}

void encode(std::span<const uint32_t> values, int bit_width, std::vector<uint8_t>& out)
{
    encode_values(
        values.size(), [values](size_t i) { return values[i]; }, bit_width, out);
}

void encode(std::span<const uint8_t> values, int bit_width, std::vector<uint8_t>& out)
{
    // Passing the bytes themselves as well lets the encoder measure runs and pack width 1 a word
    // at a time.
    detail::encode_hybrid(
        values.size(), [values](size_t i) { return values[i]; }, bit_width, out, values.data());
}

}  // namespace parquet::rle
