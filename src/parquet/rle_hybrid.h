// The RLE / bit-packed hybrid encoding that Parquet uses for repetition and definition levels and
// for dictionary indices.
#pragma once

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace parquet::rle {

namespace detail {

// Calls f.template operator()<bits>() with `bits` the given width (from 1 to 8; 8 also for any
// other), so that shifts by the width are constants in what f compiles to. Always inlined, so that
// f's loop stays in its caller's registers.
template <int bits = 1, typename F>
[[gnu::always_inline]] inline void with_byte_width(int bit_width, F&& f)
{
    if constexpr (bits < 8) {
        if (bit_width != bits)
            return with_byte_width<bits + 1>(bit_width, std::forward<F>(f));
    }
    f.template operator()<bits>();
}

}  // namespace detail

// Widest values a map may take two at a time: a table of every pair of them has 4,096 entries.
inline constexpr int kMaxPairBits = 6;

// A map of byte-sized values that has a table of every pair of values of some bit width, so that
// two can be mapped at once: pair_table(bits) gives it for that width, or null. Each entry holds
// the first value's result in its low byte and the second's in the next; the entries taken are
// OR-ed together and handed back through take_pair_flags().
template <typename Map, typename T>
concept TakesPairs = sizeof(T) == 1 && requires(Map& m, int bits, uint32_t flags)
{
    {
        m.pair_table(bits)
        } -> std::same_as<const uint32_t*>;
    m.take_pair_flags(flags);
};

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
    // Whether the stream begins with a run of `value` repeated at least `count` times (a writer's
    // way of saying "all of them"), so that the values need not be decoded one by one.
    bool starts_with_run_of(uint32_t value, uint64_t count) const;
    // For a stream of width 1: appends `base + i` to `out` for each of the next `count` values
    // that is 0, and returns how many it appended. Repetition levels of a list column become the
    // positions where rows begin, without an array of the levels.
    size_t append_zero_positions(size_t count, uint64_t base, std::vector<uint64_t>& out);

private:
    // Whole groups of eight values of `bits` bits from `p` (which holds at least `groups * bits +
    // 8` bytes, so that every group is read as one word), as map(value) to `out`.
    template <int bits, typename T, typename Map>
    static void unpack_groups(const uint8_t* p, size_t groups, T* out, Map& map)
    {
        constexpr uint64_t kMask = (uint64_t{1} << bits) - 1;
        // A local copy of the map: stores through a byte-sized `out` could alias its state and
        // force it to memory for every value.
        Map local = map;
        if constexpr (TakesPairs<Map, T> && bits <= kMaxPairBits) {
            // Locals, so that the byte stores below cannot make the compiler reload them.
            if (const uint32_t* const pairs = local.pair_table(bits)) {
                constexpr uint64_t kPairMask = (uint64_t{1} << (2 * bits)) - 1;
                uint32_t flags = 0;
                for (size_t g = 0; g < groups; ++g, p += bits, out += 8) {
                    uint64_t w;
                    std::memcpy(&w, p, 8);
#pragma GCC unroll 4
                    for (int k = 0; k < 4; ++k) {
                        const uint32_t e = pairs[(w >> (2 * k * bits)) & kPairMask];
                        flags |= e;
                        const auto two = static_cast<uint16_t>(e);  // little-endian: first, second
                        std::memcpy(out + 2 * k, &two, 2);
                    }
                }
                local.take_pair_flags(flags);
                map = local;
                return;
            }
        }
        for (size_t g = 0; g < groups; ++g, p += bits, out += 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k)
                out[k] = local(static_cast<uint32_t>((w >> (k * bits)) & kMask));
        }
        map = local;
    }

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
            // Whole groups of eight values of at most 8 bits: one load each, with shifts the
            // compiler knows, while eight bytes can be read past each group's start.
            if (bw >= 1 && bw <= 8 && (index & 7) == 0) {
                const size_t first = static_cast<size_t>(index / 8) * static_cast<size_t>(bw);
                const size_t readable = avail >= first + 8 ? (avail - first - 8) / bw + 1 : 0;
                const size_t groups = std::min(n / 8, readable);
                const auto unpack = [&]<int bits>() {
                    unpack_groups<bits>(packed + first, groups, out, map);
                };
                detail::with_byte_width(bw, unpack);
                i = groups * 8;
            }
            if (bw <= 8 && (index & 7) == 0) {
                const uint8_t* p = packed + (index / 8) * bw + (i / 8) * bw;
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

// The same for the `count` values value(0) ... value(count - 1), which need not be stored anywhere
// (dictionary ids looked up from the values as they are packed). `value` is called more than once
// for some indices: it must be cheap and give the same result each time. Returns `value` as the
// packing left it, so that it can gather state on the way (whether every lookup found an id).
template <typename Value>
Value encode_values(size_t count, Value value, int bit_width, std::vector<uint8_t>& out);

namespace detail {

// encode_values(), and where the values are also bytes in memory (`bytes`, or null), levels of
// width 1 packed eight at a time and runs measured a word at a time.
template <typename Value>
Value encode_hybrid(size_t count, Value value, int bit_width, std::vector<uint8_t>& out,
                    const uint8_t* bytes);

inline void put_varint(uint64_t v, std::vector<uint8_t>& out)
{
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

}  // namespace detail

template <typename Value>
Value encode_values(size_t count, Value value, int bit_width, std::vector<uint8_t>& out)
{
    return detail::encode_hybrid(count, value, bit_width, out, nullptr);
}

template <typename Value>
Value detail::encode_hybrid(size_t count, Value value, int bit_width, std::vector<uint8_t>& out,
                            const uint8_t* bytes)
{
    const size_t n = count;
    const int bw = bit_width;
    const size_t value_bytes = static_cast<size_t>((bw + 7) / 8);
    auto run_at = [&](size_t k) {
        if (bytes && k + 8 <= n) {
            // Eight bytes at once: the first that differs from byte k ends a run shorter than
            // eight, the length that matters; eight alike are counted on below.
            constexpr uint64_t kOnes = 0x0101010101010101ull;
            uint64_t w;
            std::memcpy(&w, bytes + k, 8);
            const uint64_t differ = w ^ (w & 0xff) * kOnes;
            if (differ != 0)
                return static_cast<size_t>(std::countr_zero(differ) / 8);
        }
        const auto v = value(k);
        size_t j = k + 1;
        while (j < n && value(j) == v)
            ++j;
        return j - k;
    };
    constexpr size_t kMaxGroups = 63;  // keeps every literal header in one byte
    size_t i = 0;
    while (i < n) {
        const size_t r = run_at(i);
        if (r >= 8) {
            detail::put_varint(static_cast<uint64_t>(r) << 1, out);
            const uint64_t v = value(i);
            for (size_t b = 0; b < value_bytes; ++b)
                out.push_back(static_cast<uint8_t>(v >> (8 * b)));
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
        detail::put_varint(static_cast<uint64_t>(groups) << 1 | 1, out);
        const size_t start = out.size();
        const size_t packed = groups * static_cast<size_t>(bw);
        // Eight bytes of slack, so that every group below can be stored as a whole word.
        out.resize(start + packed + 8, 0);
        // Values go into an accumulator that is emptied a byte at a time (bw <= 32 keeps it
        // below 40 bits); the padding of the last group stays zero.
        uint8_t* p = out.data() + start;
        size_t k = i;
        if (bw == 1 && bytes) {
            // Eight bytes of 0 or 1 to one byte, bit i from byte i: the multiplication gathers
            // the low bit of each byte into the top byte.
            for (; k + 8 <= end; k += 8, ++p) {
                uint64_t w = 0;
                std::memcpy(&w, bytes + k, 8);
                *p = static_cast<uint8_t>((w * 0x0102040810204080ull) >> 56);
            }
        } else if (bw <= 8) {
            // Eight values of at most 8 bits fill exactly `bw` bytes: one word per group, stored
            // whole (its bytes past `bw` are zero, and the next group overwrites them). The width
            // is a constant in each case, so that the shifts are too.
            const auto pack = [&]<int bits>() {
                for (; k + 8 <= end; k += 8, p += bits) {
                    uint64_t group = 0;
#pragma GCC unroll 8
                    for (int g = 0; g < 8; ++g)
                        group |= static_cast<uint64_t>(value(k + size_t(g))) << (g * bits);
                    std::memcpy(p, &group, 8);
                }
            };
            detail::with_byte_width(bw, pack);
        }
        uint64_t bits = 0;
        int filled = 0;
        for (; k < end; ++k) {
            bits |= static_cast<uint64_t>(value(k)) << filled;
            filled += bw;
            while (filled >= 8) {
                *p++ = static_cast<uint8_t>(bits);
                bits >>= 8;
                filled -= 8;
            }
        }
        if (filled > 0)
            *p = static_cast<uint8_t>(bits);
        out.resize(start + packed);
        i = end;
    }
    return value;
}

// Smallest bit width that holds `max_value`.
int bit_width_for(uint64_t max_value);

}  // namespace parquet::rle
