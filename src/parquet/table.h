// In-memory form of a Parquet table as this library reads and writes it: flat columns of integers
// or UTF-8 strings, and one-level lists of integers. Values are held columnar; no Qt, no Arrow.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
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

// The integers of a column, held in the C++ type of their width and signedness: an unsigned 8-bit
// column takes one byte a value, not eight. The reader always fills the type of the column's own
// width and signedness; the writer takes any of them as long as every value fits the column's type.
class IntegerArray {
public:
    using Storage = std::variant<std::vector<int32_t>, std::vector<int8_t>, std::vector<uint8_t>,
                                 std::vector<int16_t>, std::vector<uint16_t>, std::vector<uint32_t>,
                                 std::vector<int64_t>, std::vector<uint64_t>>;

    IntegerArray() = default;  // empty, signed 32-bit, as a default ColumnType
    template <typename T>
    IntegerArray(std::vector<T> values) : _values(std::move(values))
    { }
    // An empty array of the type for `bit_width` (8, 16, 32 or 64) bits; other widths take 64.
    static IntegerArray of_type(int bit_width, bool is_signed)
    {
        switch (bit_width) {
        case 8:
            return is_signed ? IntegerArray(std::vector<int8_t>()) : std::vector<uint8_t>();
        case 16:
            return is_signed ? IntegerArray(std::vector<int16_t>()) : std::vector<uint16_t>();
        case 32:
            return is_signed ? IntegerArray(std::vector<int32_t>()) : std::vector<uint32_t>();
        default:
            return is_signed ? IntegerArray(std::vector<int64_t>()) : std::vector<uint64_t>();
        }
    }

    // Calls `f` with the vector of values, whatever its type.
    template <typename F>
    decltype(auto) visit(F&& f)
    {
        return std::visit(std::forward<F>(f), _values);
    }
    template <typename F>
    decltype(auto) visit(F&& f) const
    {
        return std::visit(std::forward<F>(f), _values);
    }
    int bit_width() const
    {
        return visit([](const auto& v) { return int(sizeof(v[0]) * 8); });
    }
    bool is_signed() const
    {
        return visit([]<typename T>(const std::vector<T>&) { return std::is_signed_v<T>; });
    }
    size_t size() const
    {
        return visit([](const auto& v) { return v.size(); });
    }
    bool empty() const { return size() == 0; }

    template <typename T>
    bool holds() const
    {
        return std::holds_alternative<std::vector<T>>(_values);
    }
    // The values as a vector of T; throws std::bad_variant_access unless holds<T>().
    template <typename T>
    std::vector<T>& get()
    {
        return std::get<std::vector<T>>(_values);
    }
    template <typename T>
    const std::vector<T>& get() const
    {
        return std::get<std::vector<T>>(_values);
    }
    // Value `i` converted to T with static_cast: lossless only where T holds it.
    template <typename T>
    T value_as(size_t i) const
    {
        return visit([i](const auto& v) { return static_cast<T>(v[i]); });
    }
    // Value `i` in decimal.
    std::string text(size_t i) const
    {
        return visit([i](const auto& v) { return std::to_string(v[i]); });
    }

    // Equal when both type and values are.
    friend bool operator==(const IntegerArray&, const IntegerArray&) = default;

private:
    Storage _values;
};

struct Column {
    std::string name;
    ColumnType type;

    // Integer: one value per row. IntegerList: the elements of all rows, back to back.
    IntegerArray ints;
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
