// Thrift compact protocol, the encoding of Parquet's file metadata and page headers. The reader is
// bounded: every length and count is checked against the bytes left and nesting is limited, so a
// hostile footer can neither overrun the buffer nor recurse without end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parquet::thrift {

enum class Type : uint8_t {
    Stop = 0,
    BoolTrue = 1,
    BoolFalse = 2,
    Byte = 3,
    I16 = 4,
    I32 = 5,
    I64 = 6,
    Double = 7,
    Binary = 8,
    List = 9,
    Set = 10,
    Map = 11,
    Struct = 12,
};

struct FieldHeader {
    Type type = Type::Stop;
    int16_t id = 0;
};

struct ListHeader {
    Type element = Type::Stop;
    uint32_t size = 0;
};

class CompactReader {
public:
    // `what` names the structure being decoded in error messages ("file metadata", "page header").
    CompactReader(std::span<const uint8_t> bytes, const char* what);

    // Struct framing: begin/end keep the last field id of each open struct (ids are delta-coded).
    void begin_struct();
    void end_struct();
    FieldHeader next_field();  // Type::Stop at the end of the struct

    bool read_bool(Type field_type);  // a struct field's bool lives in its type nibble
    bool read_bool_element();         // inside a list a bool is one byte
    int8_t read_byte();
    int16_t read_i16();
    int32_t read_i32();
    int64_t read_i64();
    std::string read_string();
    std::string_view read_binary_view();
    ListHeader read_list_header();
    void skip(Type type);

    size_t position() const { return _pos; }
    [[noreturn]] void fail(const std::string& problem) const;

private:
    uint64_t read_varint();
    uint8_t read_u8();
    void skip_at_depth(Type type, int depth);

    std::span<const uint8_t> _bytes;
    size_t _pos = 0;
    const char* _what;
    std::vector<int16_t> _last_ids;
};

class CompactWriter {
public:
    void begin_struct();
    void end_struct();  // writes the stop byte
    void field(Type type, int16_t id);
    void field_bool(int16_t id, bool value);
    void field_i32(int16_t id, int32_t value);
    void field_i64(int16_t id, int64_t value);
    void field_string(int16_t id, std::string_view value);
    void list_header(Type element, uint32_t size);
    void write_i32(int32_t value);
    void write_byte(int8_t value);
    void write_string(std::string_view value);

    std::vector<uint8_t>& bytes() { return _out; }

private:
    void write_varint(uint64_t value);

    std::vector<uint8_t> _out;
    std::vector<int16_t> _last_ids;
};

}  // namespace parquet::thrift
