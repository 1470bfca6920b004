// In-memory form of a Parquet table as this library reads and writes it: flat columns of integers
// or UTF-8 strings, and one-level lists of integers. Values are held columnar; no Qt, no Arrow.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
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
    // Integers: a calendar date, as days since 1970-01-01 in a signed 32-bit integer (the DATE
    // logical type). A column of physical type Double is read as an Integer column too: each
    // value's IEEE 754 bits in a signed 64-bit integer, carried through unchanged, never computed
    // with.
    bool is_date = false;
    // The file's own names and annotations, reported for diagnostics.
    bool has_logical_type = false;    // a LogicalType annotation was present on the leaf
    bool has_converted_type = false;  // a ConvertedType annotation was present on the leaf
    bool nullable = false;            // the top-level field is OPTIONAL
    bool element_nullable = false;    // lists: the element is OPTIONAL

    friend bool operator==(const ColumnType&, const ColumnType&) = default;
};

namespace detail {

template <typename T>
using Vector = std::vector<T>;
template <typename T>
using ConstSpan = std::span<const T>;

// Integers in one of the eight C++ integer types of 8 to 64 bits, each held in `Of<type>`.
template <template <typename> class Of>
class Integers {
public:
    using Storage = std::variant<Of<int32_t>, Of<int8_t>, Of<uint8_t>, Of<int16_t>, Of<uint16_t>,
                                 Of<uint32_t>, Of<int64_t>, Of<uint64_t>>;

    Integers() = default;  // empty, signed 32-bit, as a default ColumnType
    template <typename T>
    Integers(Of<T> values) : _values(std::move(values))
    { }

    // Calls `f` with the values, whatever their type.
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
        return visit([](const auto& v) { return std::is_signed_v<std::decay_t<decltype(v[0])>>; });
    }
    size_t size() const
    {
        return visit([](const auto& v) { return v.size(); });
    }
    bool empty() const { return size() == 0; }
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

protected:
    Storage _values;
};

}  // namespace detail

// The integers of a column, held in the C++ type of their width and signedness: an unsigned 8-bit
// column takes one byte a value, not eight. The reader always fills the type of the column's own
// width and signedness; the writer takes any of them as long as every value fits the column's type.
class IntegerArray : public detail::Integers<detail::Vector> {
public:
    using Integers::Integers;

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

    // Equal when both type and values are.
    friend bool operator==(const IntegerArray& a, const IntegerArray& b)
    {
        return a._values == b._values;
    }
};

// Integers seen where they are held (a column's, or a vector's), for writing without a copy. The
// holder must outlive the view.
class IntegerView : public detail::Integers<detail::ConstSpan> {
public:
    using Integers::Integers;
    template <typename T>
    IntegerView(const std::vector<T>& values) : Integers(std::span<const T>(values))
    { }
    IntegerView(const IntegerArray& array)
    {
        _values =
            array.visit([](const auto& v) -> Storage { return std::span(v.data(), v.size()); });
    }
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

    friend bool operator==(const Column&, const Column&) = default;
};

struct Table {
    uint64_t num_rows = 0;
    std::vector<Column> columns;
};

// A column seen where its data is held: the fields of Column, borrowed. What it views must outlive
// it.
struct ColumnView {
    std::string name;
    ColumnType type;
    IntegerView ints;
    std::string_view chars;
    std::span<const uint64_t> offsets;
    std::span<const uint8_t> valid;
    std::span<const uint8_t> element_valid;
};

struct TableView {
    uint64_t num_rows = 0;
    std::vector<ColumnView> columns;
};

// A view of `column`, valid while the column lives unchanged.
inline ColumnView view_of(const Column& c)
{
    return {c.name, c.type, c.ints, c.chars, c.offsets, c.valid, c.element_valid};
}

// A view of `table`, valid while the table lives unchanged.
inline TableView view_of(const Table& table)
{
    TableView view{table.num_rows, {}};
    view.columns.reserve(table.columns.size());
    for (const Column& c : table.columns)
        view.columns.push_back(view_of(c));
    return view;
}

}  // namespace parquet
