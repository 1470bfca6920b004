// Page compression: decompression for the codecs other writers use, Zstandard for our own output.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace parquet::codecs {

// Decompresses `in` (codec numbered as in meta::Codec) into `out`, which must come out exactly
// `out.size()` bytes long (the page header's uncompressed size). Throws Error otherwise.
void decompress(int32_t codec, std::span<const uint8_t> in, std::span<uint8_t> out);

// Appends the Zstandard compression of `in` to `out` and returns the compressed size.
size_t compress_zstd(std::span<const uint8_t> in, std::vector<uint8_t>& out, int level);
// The same into `out`, which holds at least zstd_bound(in.size()) bytes, so that a buffer kept
// from page to page is not cleared for every page.
size_t compress_zstd_into(std::span<const uint8_t> in, std::span<uint8_t> out, int level);
// The most bytes the Zstandard compression of `size` bytes can take.
size_t zstd_bound(size_t size);

}  // namespace parquet::codecs
