// In-memory form of a Parquet table as this library reads and writes it: flat columns of integers
// or UTF-8 strings, and one-level lists of integers. Values are held columnar; no Qt, no Arrow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace parquet {

// Parquet physical types, numbered as in the format's Thrift definition.
enum class PhysicalType : int32_t {
    Boolean = 0,
    Int32 = 1,
    Int64 = 2,
    Int96 = 3,
    Float = 4,
    Double = 5,
    ByteArray = 6,
    FixedLenByteArray = 7,
};

// What a column holds, as far as this library understands it.
enum class ColumnKind {
    Integer,      // one integer per row
    String,       // one UTF-8 string per row
    IntegerList,  // one list of integers per row (standard three-level LIST, or a legacy two-level
                  // one)
};

// The type of a column as stored in the file. For lists it describes the element.
struct ColumnType {
    ColumnKind kind = ColumnKind::Integer;
    PhysicalType physical = PhysicalType::Int32;  // of the leaf
    // Integers: the logical width (8, 16, 32 or 64) and signedness, from the INTEGER logical type
    // or the converted type; without either, the physical width and signed.
    int bit_width = 32;
    bool is_signed = true;
    // The file's own names and annotations, reported for diagnostics.
    bool has_logical_type = false;    // a LogicalType annotation was present on the leaf
    bool has_converted_type = false;  // a ConvertedType annotation was present on the leaf
    bool nullable = false;            // the top-level field is OPTIONAL
    bool element_nullable = false;    // lists: the element is OPTIONAL

    friend bool operator==(const ColumnType&, const ColumnType&) = default;
};

struct Column {
    std::string name;
    ColumnType type;

    // Integer: one value per row. IntegerList: the elements of all rows, back to back.
    std::vector<int64_t> ints;
    // String: the bytes of all rows, back to back.
    std::string chars;
    // String and IntegerList: rows + 1 offsets into `chars` / `ints`; row r spans [offsets[r],
    // offsets[r+1]).
    std::vector<uint64_t> offsets;
    // Empty when no row is null; otherwise one entry per row, 1 = present, 0 = null. A null row
    // holds a zero integer, an empty string or an empty list in the arrays above.
    std::vector<uint8_t> valid;
    // IntegerList only. Empty when no element is null; otherwise one entry per element in `ints`.
    std::vector<uint8_t> element_valid;
};

struct Table {
    uint64_t num_rows = 0;
    std::vector<Column> columns;
};

}  // namespace parquet
