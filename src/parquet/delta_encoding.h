// DELTA_BINARY_PACKED, the integer encoding of newer writers, and the two byte-array encodings
// built on it (DELTA_LENGTH_BYTE_ARRAY, DELTA_BYTE_ARRAY).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace parquet::delta {

// Decodes `count` integers from the start of `data` into `out`, wrapping arithmetic to `bits` (32
// or 64) bits as writers do, and returns the bytes the values took. Throws Error on malformed data.
size_t decode_binary_packed(std::span<const uint8_t> data, size_t count, int bits, int64_t* out);

}  // namespace parquet::delta
