// The parts of Parquet's Thrift metadata that this library reads and writes: the file footer
// (FileMetaData) and page headers. Fields the library does not use (statistics, page indexes, bloom
// filters, key/value metadata, encryption) are skipped while decoding.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace parquet::meta {

enum class Repetition : int32_t {
    Required = 0,
    Optional = 1,
    Repeated = 2
};

// Encodings and codecs, numbered as in the format's Thrift definition.
enum Encoding : int32_t {
    kPlain = 0,
    kPlainDictionary = 2,
    kRle = 3,
    kBitPacked = 4,
    kDeltaBinaryPacked = 5,
    kDeltaLengthByteArray = 6,
    kDeltaByteArray = 7,
    kRleDictionary = 8,
    kByteStreamSplit = 9,
};

enum Codec : int32_t {
    kUncompressed = 0,
    kSnappy = 1,
    kGzip = 2,
    kZstd = 6
};

enum PageType : int32_t {
    kDataPage = 0,
    kIndexPage = 1,
    kDictionaryPage = 2,
    kDataPageV2 = 3
};

// Converted types this library interprets.
enum ConvertedType : int32_t {
    kUtf8 = 0,
    kMap = 1,
    kMapKeyValue = 2,
    kList = 3,
    kEnum = 4,
    kDate = 6,
    kUint8 = 11,
    kUint16 = 12,
    kUint32 = 13,
    kUint64 = 14,
    kInt8 = 15,
    kInt16 = 16,
    kInt32 = 17,
    kInt64 = 18,
    kJson = 19,
};

// The LogicalType union: which member is set, and INTEGER's parameters.
struct LogicalType {
    int16_t kind = 0;  // Thrift field id of the union member: 1 STRING, 3 LIST, 4 ENUM, 10 INTEGER,
                       // 12 JSON, ...
    int bit_width = 0;
    bool is_signed = true;
};
constexpr int16_t kLogicalString = 1;
constexpr int16_t kLogicalMap = 2;
constexpr int16_t kLogicalList = 3;
constexpr int16_t kLogicalEnum = 4;
constexpr int16_t kLogicalDate = 6;
constexpr int16_t kLogicalInteger = 10;
constexpr int16_t kLogicalJson = 12;

struct SchemaElement {
    std::optional<int32_t> type;
    std::optional<Repetition> repetition;
    std::string name;
    int32_t num_children = 0;
    std::optional<int32_t> converted_type;
    std::optional<LogicalType> logical_type;
};

struct ColumnMetaData {
    int32_t type = 0;
    std::vector<std::string> path_in_schema;
    int32_t codec = 0;
    int64_t num_values = 0;
    int64_t total_uncompressed_size = 0;
    int64_t total_compressed_size = 0;
    int64_t data_page_offset = 0;
    std::optional<int64_t> dictionary_page_offset;
    // Only written (the reader never trusts it): the encodings used in the chunk.
    std::vector<int32_t> encodings;
};

struct ColumnChunk {
    int64_t file_offset = 0;
    std::optional<ColumnMetaData> meta_data;
    bool has_file_path = false;  // data in another file: not supported
};

struct RowGroup {
    std::vector<ColumnChunk> columns;
    int64_t total_byte_size = 0;
    int64_t num_rows = 0;
    int64_t file_offset = 0;
    int64_t total_compressed_size = 0;
    int16_t ordinal = 0;
};

struct FileMetaData {
    int32_t version = 0;
    std::vector<SchemaElement> schema;
    int64_t num_rows = 0;
    std::vector<RowGroup> row_groups;
    std::string created_by;
    bool encrypted = false;
};

struct DataPageHeader {
    int32_t num_values = 0;
    int32_t encoding = 0;
    int32_t definition_level_encoding = 0;
    int32_t repetition_level_encoding = 0;
};

struct DictionaryPageHeader {
    int32_t num_values = 0;
    int32_t encoding = 0;
};

struct DataPageHeaderV2 {
    int32_t num_values = 0;
    int32_t num_nulls = 0;
    int32_t num_rows = 0;
    int32_t encoding = 0;
    int32_t definition_levels_byte_length = 0;
    int32_t repetition_levels_byte_length = 0;
    bool is_compressed = true;
};

struct PageHeader {
    int32_t type = 0;
    int32_t uncompressed_page_size = 0;
    int32_t compressed_page_size = 0;
    std::optional<DataPageHeader> data_page;
    std::optional<DictionaryPageHeader> dictionary_page;
    std::optional<DataPageHeaderV2> data_page_v2;
};

// Decoding throws parquet::Error on malformed input.
FileMetaData decode_file_metadata(std::span<const uint8_t> bytes);
// Decodes the page header at the start of `bytes`; `header_size` receives the bytes it took.
PageHeader decode_page_header(std::span<const uint8_t> bytes, size_t& header_size);

void encode_file_metadata(const FileMetaData& m, std::vector<uint8_t>& out);
void encode_page_header(const PageHeader& h, std::vector<uint8_t>& out);

}  // namespace parquet::meta
