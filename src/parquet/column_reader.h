// Decodes the column chunks of one leaf column, row group after row group, into a Column.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "parquet/file_metadata.h"
#include "parquet/memory_budget.h"
#include "parquet/rle_hybrid.h"
#include "parquet/schema.h"
#include "parquet/table.h"

namespace parquet {

class ColumnReader {
public:
    // `file` is the whole file; `data_end` is where the footer begins (no chunk may reach past it).
    ColumnReader(const LeafColumn& leaf, std::span<const uint8_t> file, size_t data_end,
                 MemoryBudget& budget);

    // Reserves room for the values and rows the file's metadata claims, charging them first.
    void reserve(uint64_t values, uint64_t rows);
    // Appends the rows of one column chunk; throws Error unless it holds exactly `num_rows` rows.
    void read_chunk(const meta::ColumnChunk& chunk, int64_t num_rows);
    // Closes the column and hands it over.
    Column finish();

private:
    void read_dictionary(const meta::PageHeader& h, std::span<const uint8_t> page, int32_t codec);
    void read_data_page(const meta::PageHeader& h, std::span<const uint8_t> page, int32_t codec);
    void decode_page(int32_t num_values, int32_t encoding, std::span<const uint8_t> rep_bytes,
                     std::span<const uint8_t> def_bytes, std::span<const uint8_t> values);
    void decode_levels(std::span<const uint8_t> bytes, int max_level, uint8_t* out, size_t count);
    // The integer part of a page: `present` values into the column's storage, spread out to
    // their `slots` (rows, or list elements) when some are null.
    template <typename T>
    void decode_integer_page(std::vector<T>& ints, int32_t encoding,
                             std::span<const uint8_t> values, size_t n, size_t present,
                             size_t slots, const uint8_t* def);
    // `count` values of the column's type T, checked against it.
    template <typename T>
    void decode_integers(int32_t encoding, std::span<const uint8_t> data, size_t count, T* out);
    void decode_strings(int32_t encoding, std::span<const uint8_t> data, size_t count);
    // `count` indices of `bits` (at most 8) bits from `decoder` as entries of a dictionary of
    // `dict_size`, padded to 256 entries with zeros.
    template <typename T>
    void decode_small_dictionary(rle::HybridDecoder& decoder, int bits,
                                 const std::array<T, 256>& padded, uint32_t dict_size, T* out,
                                 size_t count);
    // The decoder of a dictionary-encoded page's indices, after its bit width.
    rle::HybridDecoder dictionary_index_decoder(std::span<const uint8_t> data) const;
    // A dictionary page's bit width and RLE/bit-packed indices into _indices (checked and charged).
    void decode_dictionary_indices(std::span<const uint8_t> data, size_t count);
    [[noreturn]] void fail(const std::string& problem) const;
    void mark_row(bool present);
    // Marks `count` rows of the chunk; present(i) says whether row i is, unless `all_present`.
    template <typename Present>
    void mark_rows(size_t count, bool all_present, Present present);
    void charge_up_to(uint64_t& charged, uint64_t bytes);
    void mark_element(uint64_t index, bool present);

    const LeafColumn& _leaf;
    std::span<const uint8_t> _file;
    size_t _data_end;
    MemoryBudget& _budget;
    Column _column;
    uint64_t _rows = 0;        // rows read so far
    uint64_t _chunk_rows = 0;  // rows begun in the current chunk
    bool _row_open = false;    // a list row may go on in the next page

    // Current chunk's dictionary.
    bool _has_dictionary = false;
    IntegerArray _dict_ints;  // of the column's own type
    std::vector<uint64_t> _dict_offsets;
    std::string _dict_chars;
    bool _dict_one_byte_entries = false;
    // Byte-sized entries of every pair of indices of _pair_bits bits (0: none built yet), with a
    // flag for a pair that has an index past the dictionary's end.
    std::vector<uint32_t> _pairs;
    int _pair_bits = 0;

    // Scratch buffers, reused page after page.
    std::vector<uint8_t> _page_buffer;
    std::vector<uint8_t> _rep_levels, _def_levels;
    std::vector<int64_t> _values;  // delta-encoded integers before they take the column's type
    std::vector<uint32_t> _indices;
    // Bytes of the output arrays charged to the budget so far.
    uint64_t _charged_ints = 0, _charged_offsets = 0, _charged_chars = 0, _charged_validity = 0;
    ScopedCharge _scratch;
    ScopedCharge _dictionary_charge;
};

}  // namespace parquet
