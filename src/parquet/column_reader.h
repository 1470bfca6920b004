// Decodes the column chunks of one leaf column, row group after row group, into a Column.
#pragma once

#include <cstdint>
#include <span>

#include "parquet/file_metadata.h"
#include "parquet/memory_budget.h"
#include "parquet/schema.h"
#include "parquet/table.h"

namespace parquet {

class ColumnReader {
public:
    // `file` is the whole file; `data_end` is where the footer begins (no chunk may reach past it).
    ColumnReader(const LeafColumn& leaf, std::span<const uint8_t> file, size_t data_end, MemoryBudget& budget);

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
    void decode_integers(int32_t encoding, std::span<const uint8_t> data, size_t count, int64_t* out);
    void decode_strings(int32_t encoding, std::span<const uint8_t> data, size_t count);
    // A dictionary page's bit width and RLE/bit-packed indices into indices_ (checked and charged).
    void decode_dictionary_indices(std::span<const uint8_t> data, size_t count);
    [[noreturn]] void fail(const std::string& problem) const;
    void mark_row(bool present);
    void charge_up_to(uint64_t& charged, uint64_t bytes);
    void mark_element(uint64_t index, bool present);

    const LeafColumn& leaf_;
    std::span<const uint8_t> file_;
    size_t data_end_;
    MemoryBudget& budget_;
    Column column_;
    uint64_t rows_ = 0;          // rows read so far
    uint64_t chunk_rows_ = 0;    // rows begun in the current chunk
    bool row_open_ = false;      // a list row may go on in the next page

    // Current chunk's dictionary.
    bool has_dictionary_ = false;
    std::vector<int64_t> dict_ints_;
    std::vector<uint64_t> dict_offsets_;
    std::string dict_chars_;

    // Scratch buffers, reused page after page.
    std::vector<uint8_t> page_buffer_;
    std::vector<uint8_t> rep_levels_, def_levels_;
    std::vector<int64_t> values_;
    std::vector<uint32_t> indices_;
    // Bytes of the output arrays charged to the budget so far.
    uint64_t charged_ints_ = 0, charged_offsets_ = 0, charged_chars_ = 0, charged_validity_ = 0;
    ScopedCharge scratch_;
    ScopedCharge dictionary_charge_;
};

}  // namespace parquet
