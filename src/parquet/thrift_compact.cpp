/*
 * Decodes and encodes values in Thrift's compact protocol. The reader moves one cursor over a span
 * of bytes, checks the bytes left before it advances, and reports malformed input through fail,
 * which throws Error. Reader and writer each keep a stack with the last field id of every open
 * struct, because a short field header holds only the step from the previous id. So begin_struct
 * must come before next_field or field, and end_struct after the struct's last field. After a
 * header the caller reads the value of that type, or skips it.
 */
#include "parquet/thrift_compact.h"

#include <cstring>

#include "parquet/reader.h"

namespace parquet::thrift {

namespace {
// Parquet metadata nests a handful of levels (FileMetaData > RowGroup > ColumnChunk >
// ColumnMetaData > Statistics); anything deeper than this is not a Parquet footer.
constexpr int kMaxDepth = 32;

// Undoes zigzag: the low bit is the sign and the rest the magnitude, so 0, 1, 2, 3 give 0, -1, 1,
// -2. For 3, 1 ^ -1 is -2.
int64_t unzigzag(uint64_t v)
{
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}
uint64_t zigzag(int64_t v)
{
    // The right shift of a signed value yields all ones for a negative v, which flips the doubled
    // bits: -2 becomes 3. Small magnitudes of either sign thus stay short as varints.
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
}  // namespace

// Neither the bytes nor the text of what is copied, so both must outlive the reader.
CompactReader::CompactReader(std::span<const uint8_t> bytes, const char* what)
    : _bytes(bytes)
    , _what(what)
{ }

void CompactReader::fail(const std::string& problem) const
{
    // _pos is the cursor at the time of the failure, often just past the offending bytes rather
    // than at their start.
    throw Error(std::string("malformed ") + _what + " at byte " + std::to_string(_pos) + ": "
                + problem);
}

uint8_t CompactReader::read_u8()
{
    if (_pos >= _bytes.size())
        fail("unexpected end of data");
    return _bytes[_pos++];
}

uint64_t CompactReader::read_varint()
{
    uint64_t result = 0;
    // Seven bits a byte, lowest group first, with the top bit set while more follow: 0xAC 0x02
    // gives 0x2C + (2 << 7) = 300. Shifts 0 to 63 allow ten bytes.
    for (int shift = 0; shift < 64; shift += 7) {
        const uint8_t b = read_u8();
        result |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80))
            return result;
    }
    fail("variable-length integer longer than 10 bytes");
}

void CompactReader::begin_struct()
{
    // Checked before the push, so at most kMaxDepth structs are ever open.
    if (_last_ids.size() >= kMaxDepth)
        fail("structures nested too deeply");
    _last_ids.push_back(0);
}

void CompactReader::end_struct()
{
    _last_ids.pop_back();
}

// Needs an open struct, since the id is worked out from the top of _last_ids and then stored there
// for the next header.
FieldHeader CompactReader::next_field()
{
    const uint8_t b = read_u8();
    FieldHeader h;
    h.type = static_cast<Type>(b & 0x0f);
    if (h.type == Type::Stop) {
        // The stop marker is a whole zero byte; a zero type with a nonzero id step is rejected.
        if (b != 0)
            fail("bad field header");
        return h;
    }
    if (static_cast<uint8_t>(h.type) > static_cast<uint8_t>(Type::Struct))
        fail("unknown field type " + std::to_string(b & 0x0f));
    // A nonzero high nibble is the step from the last id: 0x45 after id 0 is field 4 of type I32.
    // A zero nibble means that the full id follows as a zigzag varint.
    const int delta = b >> 4;
    if (delta != 0) {
        h.id = static_cast<int16_t>(_last_ids.back() + delta);
    } else {
        const int64_t id = unzigzag(read_varint());
        if (id < INT16_MIN || id > INT16_MAX)
            fail("field id out of range");
        h.id = static_cast<int16_t>(id);
    }
    _last_ids.back() = h.id;
    return h;
}

// Consumes no bytes, as next_field has already read the value as part of the type.
bool CompactReader::read_bool(Type field_type)
{
    if (field_type == Type::BoolTrue)
        return true;
    if (field_type == Type::BoolFalse)
        return false;
    fail("expected a boolean field");
}

bool CompactReader::read_bool_element()
{
    const uint8_t b = read_u8();
    if (b > 2)
        fail("bad boolean value");
    return b == 1;
}

int8_t CompactReader::read_byte()
{
    return static_cast<int8_t>(read_u8());
}

int16_t CompactReader::read_i16()
{
    const int64_t v = unzigzag(read_varint());
    if (v < INT16_MIN || v > INT16_MAX)
        fail("16-bit integer out of range");
    return static_cast<int16_t>(v);
}

int32_t CompactReader::read_i32()
{
    const int64_t v = unzigzag(read_varint());
    if (v < INT32_MIN || v > INT32_MAX)
        fail("32-bit integer out of range");
    return static_cast<int32_t>(v);
}

int64_t CompactReader::read_i64()
{
    return unzigzag(read_varint());
}

std::string_view CompactReader::read_binary_view()
{
    const uint64_t len = read_varint();
    // Compared with the bytes left rather than by adding len to _pos, which a huge length could
    // wrap around.
    if (len > _bytes.size() - _pos)
        fail("string length " + std::to_string(len) + " runs past the end");
    // The view points into the reader's input and lives only as long as those bytes; read_string
    // makes a copy.
    std::string_view v(reinterpret_cast<const char*>(_bytes.data() + _pos),
                       static_cast<size_t>(len));
    _pos += static_cast<size_t>(len);
    return v;
}

std::string CompactReader::read_string()
{
    return std::string(read_binary_view());
}

ListHeader CompactReader::read_list_header()
{
    const uint8_t b = read_u8();
    ListHeader h;
    h.element = static_cast<Type>(b & 0x0f);
    uint64_t size = b >> 4;
    // A high nibble of 15 marks a longer list whose real count follows as a varint, so 0x35 is
    // three I32 elements and 0xf5 0x0f is fifteen.
    if (size == 15)
        size = read_varint();
    // Every element takes at least one byte, so a count above the bytes left is a lie.
    if (size > _bytes.size() - _pos)
        fail("list of " + std::to_string(size) + " elements runs past the end");
    // An empty list may carry any element type, as nothing will be decoded with it.
    if (size > 0
        && (h.element == Type::Stop
            || static_cast<uint8_t>(h.element) > static_cast<uint8_t>(Type::Struct)))
        fail("unknown list element type");
    h.size = static_cast<uint32_t>(size);
    return h;
}

void CompactReader::skip(Type type)
{
    // Starts from the structs already open, so skipped values share the nesting limit with those
    // the caller is reading.
    skip_at_depth(type, static_cast<int>(_last_ids.size()));
}

void CompactReader::skip_at_depth(Type type, int depth)
{
    if (depth > kMaxDepth)
        fail("structures nested too deeply");
    switch (type) {
    case Type::BoolTrue:
    case Type::BoolFalse:
        return;  // a struct field's value is in its header
    case Type::Byte:
        read_u8();
        return;
    case Type::I16:
    case Type::I32:
    case Type::I64:
        read_varint();
        return;
    case Type::Double:
        if (_bytes.size() - _pos < 8)
            fail("unexpected end of data");
        _pos += 8;
        return;
    case Type::Binary:
        read_binary_view();
        return;
    case Type::List:
    case Type::Set: {
        const ListHeader h = read_list_header();
        for (uint32_t i = 0; i < h.size; ++i) {
            // List elements have no field header to hold a boolean, so here each one takes a byte
            // of its own.
            if (h.element == Type::BoolTrue || h.element == Type::BoolFalse)
                read_bool_element();
            else
                skip_at_depth(h.element, depth + 1);
        }
        return;
    }
    case Type::Map: {
        const uint64_t size = read_varint();
        // An empty map is the single zero count, with no byte of key and value types after it.
        if (size == 0)
            return;
        if (size > _bytes.size() - _pos)
            fail("map runs past the end");
        const uint8_t kinds = read_u8();
        const Type key = static_cast<Type>(kinds >> 4), value = static_cast<Type>(kinds & 0x0f);
        for (uint64_t i = 0; i < size; ++i) {
            for (Type t : {key, value}) {
                if (t == Type::BoolTrue || t == Type::BoolFalse)
                    read_bool_element();
                else if (t == Type::Stop
                         || static_cast<uint8_t>(t) > static_cast<uint8_t>(Type::Struct))
                    fail("unknown map element type");
                else
                    skip_at_depth(t, depth + 1);
            }
        }
        return;
    }
    case Type::Struct: {
        if (depth + 1 > kMaxDepth)
            fail("structures nested too deeply");
        // The skipped struct gets its own last id, which leaves the enclosing struct's id intact
        // for the caller's next next_field.
        _last_ids.push_back(0);
        for (;;) {
            const FieldHeader f = next_field();
            if (f.type == Type::Stop)
                break;
            skip_at_depth(f.type, depth + 1);
        }
        _last_ids.pop_back();
        return;
    }
    case Type::Stop:
        break;
    }
    fail("unknown value type");
}

void CompactWriter::write_varint(uint64_t value)
{
    while (value >= 0x80) {
        // The cast keeps the low eight bits, and the top one is set to say that more follow: 300
        // is written as 0xAC 0x02.
        _out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    _out.push_back(static_cast<uint8_t>(value));
}

void CompactWriter::begin_struct()
{
    _last_ids.push_back(0);
}

void CompactWriter::end_struct()
{
    _out.push_back(0);
    _last_ids.pop_back();
}

void CompactWriter::field(Type type, int16_t id)
{
    // Only steps of 1 to 15 fit the high nibble. Repeated, descending or distant ids take the long
    // form: after id 4, an I32 field 20 is written as 0x05 0x28.
    const int delta = id - _last_ids.back();
    if (delta > 0 && delta <= 15) {
        _out.push_back(static_cast<uint8_t>(delta << 4 | static_cast<uint8_t>(type)));
    } else {
        _out.push_back(static_cast<uint8_t>(type));
        write_varint(zigzag(id));
    }
    _last_ids.back() = id;
}

void CompactWriter::field_bool(int16_t id, bool value)
{
    // The type carries the value, so no byte follows the header.
    field(value ? Type::BoolTrue : Type::BoolFalse, id);
}

void CompactWriter::field_i32(int16_t id, int32_t value)
{
    field(Type::I32, id);
    write_varint(zigzag(value));
}

void CompactWriter::field_i64(int16_t id, int64_t value)
{
    field(Type::I64, id);
    write_varint(zigzag(value));
}

void CompactWriter::field_string(int16_t id, std::string_view value)
{
    field(Type::Binary, id);
    write_string(value);
}

void CompactWriter::list_header(Type element, uint32_t size)
{
    // Fifteen is the mark of the long form, so a list of exactly 15 already needs the varint.
    if (size < 15) {
        _out.push_back(static_cast<uint8_t>(size << 4 | static_cast<uint8_t>(element)));
    } else {
        _out.push_back(static_cast<uint8_t>(0xf0 | static_cast<uint8_t>(element)));
        write_varint(size);
    }
}

// Writes the bare value without a field header, as list elements need.
void CompactWriter::write_i32(int32_t value)
{
    write_varint(zigzag(value));
}

void CompactWriter::write_byte(int8_t value)
{
    _out.push_back(static_cast<uint8_t>(value));
}

void CompactWriter::write_string(std::string_view value)
{
    write_varint(value.size());
    _out.insert(_out.end(), value.begin(), value.end());
}

}  // namespace parquet::thrift
