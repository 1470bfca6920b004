// Lists the pages of every column chunk in a file, so tests can show which features a file
// exercises (dictionaries, page kinds, encodings, several pages or row groups).
#pragma once

#include <cstring>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "parquet/file_metadata.h"

namespace page_walk {

// The sets and the maximum cover the whole file, so a column that occurs in several row groups has
// a single entry in column_value_encodings.
struct Summary {
    size_t row_groups = 0;
    size_t max_data_pages_per_chunk = 0;
    std::set<int32_t> page_types;       // meta::PageType
    std::set<int32_t> value_encodings;  // of data pages
    // The value encodings of each column's data pages, by its path in the schema
    // ("a.list.element").
    std::map<std::string, std::set<int32_t>> column_value_encodings;
    std::set<int32_t> codecs;
    bool chunks_back_to_back = true;
};

// Expects a complete, well-formed file whose chunks all carry their metadata; nothing here checks
// sizes or offsets.
inline Summary summarize(std::span<const uint8_t> file)
{
    using namespace parquet::meta;
    // A Parquet file ends with the footer, its 4-byte length and a 4-byte magic. With 1000 bytes
    // and a footer of 200, the length is read at 992 and the footer starts at 792.
    uint32_t footer;
    std::memcpy(&footer, file.data() + file.size() - 8, 4);
    const FileMetaData md = decode_file_metadata(file.subspan(file.size() - 8 - footer, footer));
    Summary s;
    s.row_groups = md.row_groups.size();
    // The leading magic takes bytes 0 to 3, so the first chunk is expected at 4.
    int64_t previous_end = 4;
    for (const RowGroup& rg : md.row_groups) {
        for (const ColumnChunk& c : rg.columns) {
            const ColumnMetaData& m = *c.meta_data;
            s.codecs.insert(m.codec);
            // A dictionary page precedes the data pages, so the walk starts there if there is one;
            // an offset of 0 counts as none.
            int64_t pos = m.dictionary_page_offset && *m.dictionary_page_offset > 0
                              ? *m.dictionary_page_offset
                              : m.data_page_offset;
            if (pos != previous_end)
                s.chunks_back_to_back = false;
            const int64_t end = pos + m.total_compressed_size;
            previous_end = end;
            std::string path;
            for (const std::string& part : m.path_in_schema)
                path += (path.empty() ? "" : ".") + part;
            std::set<int32_t>& column_encodings = s.column_value_encodings[path];
            size_t data_pages = 0;
            // The total size includes the page headers, so the walk ends where the last page does.
            while (pos < end) {
                size_t header_size = 0;
                const PageHeader h = decode_page_header(file.subspan(pos, end - pos), header_size);
                s.page_types.insert(h.type);
                if (h.data_page) {
                    s.value_encodings.insert(h.data_page->encoding);
                    column_encodings.insert(h.data_page->encoding);
                }
                if (h.data_page_v2) {
                    s.value_encodings.insert(h.data_page_v2->encoding);
                    column_encodings.insert(h.data_page_v2->encoding);
                }
                if (h.type == kDataPage || h.type == kDataPageV2)
                    ++data_pages;
                // The page size leaves out the header: a 20-byte header with 100 compressed bytes
                // moves on by 120.
                pos += static_cast<int64_t>(header_size) + h.compressed_page_size;
            }
            s.max_data_pages_per_chunk = std::max(s.max_data_pages_per_chunk, data_pages);
        }
    }
    return s;
}

}  // namespace page_walk
