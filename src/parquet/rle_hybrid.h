// The RLE / bit-packed hybrid encoding that Parquet uses for repetition and definition levels and
// for dictionary indices.
#pragma once

#include <cstdint>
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

private:
    template <typename T>
    void decode_into(T* out, size_t count);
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

// Appends the hybrid encoding of `values` (each below 2^bit_width) to `out`, without a length
// prefix.
void encode(std::span<const uint32_t> values, int bit_width, std::vector<uint8_t>& out);
void encode(std::span<const uint8_t> values, int bit_width, std::vector<uint8_t>& out);

// Smallest bit width that holds `max_value`.
int bit_width_for(uint64_t max_value);

}  // namespace parquet::rle
