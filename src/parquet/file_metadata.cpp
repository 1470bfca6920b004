/*
 * Translates between Thrift compact bytes and the structs for the file footer and the page
 * headers, in both directions. Decoding goes through read_struct, which hands each field header to
 * a callback that switches on the field id, checks the wire type and stores the value; fields a
 * callback declines are skipped. Structs nest by calling read_struct again on the same reader, so
 * every callback must leave the reader exactly after what it consumed. Encoding mirrors this with
 * one CompactWriter per call, whose bytes are appended to the caller's buffer at the end.
 */
#include "parquet/file_metadata.h"

#include "parquet/thrift_compact.h"

namespace parquet::meta {

using thrift::CompactReader;
using thrift::CompactWriter;
using thrift::FieldHeader;
using thrift::Type;

namespace {

// Throws unless the field has the wanted wire type. The compact protocol puts a boolean's value
// into the type itself, so asking for either boolean type accepts both. Nothing is consumed here,
// so a callback may still decline the field afterwards.
void expect(CompactReader& r, const FieldHeader& f, Type type)
{
    const bool is_bool = type == Type::BoolTrue || type == Type::BoolFalse;
    const bool got_bool = f.type == Type::BoolTrue || f.type == Type::BoolFalse;
    if (is_bool ? !got_bool : f.type != type)
        r.fail("field " + std::to_string(f.id) + " has the wrong type");
}

// Reads field `f`, which must be an i32 (an i64), into `out`. Gives true: the field was handled.
template <typename Out>
bool take_i32(CompactReader& r, const FieldHeader& f, Out& out)
{
    // The type must be checked before reading, since reading another type as a varint would leave
    // the reader at the wrong place for all later fields.
    expect(r, f, Type::I32);
    out = r.read_i32();
    return true;
}

// The 64-bit counterpart of take_i32. Out is a template parameter so that plain members and
// optional ones, such as dictionary_page_offset, can both be assigned.
template <typename Out>
bool take_i64(CompactReader& r, const FieldHeader& f, Out& out)
{
    expect(r, f, Type::I64);
    out = r.read_i64();
    return true;
}

// Calls `on_field(header)` for every field of the struct at the reader's position; the callback
// returns false for fields it does not handle, which are skipped.
template <typename F>
void read_struct(CompactReader& r, F&& on_field)
{
    r.begin_struct();
    for (;;) {
        const FieldHeader f = r.next_field();
        if (f.type == Type::Stop)
            break;
        // Skipping starts at the field's value, so a callback that returns false must not have
        // read any of it, and one that returns true must have read all of it.
        if (!on_field(f))
            r.skip(f.type);
    }
    r.end_struct();
}

// Calls `on_element` once per list entry; each call must consume exactly one element, as nothing
// here advances the reader between calls. The element type is not compared for an empty list,
// which has no elements to misread.
template <typename F>
void read_list(CompactReader& r, Type element, F&& on_element)
{
    const thrift::ListHeader h = r.read_list_header();
    if (h.size > 0 && h.element != element)
        r.fail("list has the wrong element type");
    for (uint32_t i = 0; i < h.size; ++i)
        on_element();
}

// The logical type is a union: the id of the member that is present says which type it is, and
// that id becomes `kind`. Unknown ids are kept too, while their contents are skipped. If several
// members appear, the last one sets `kind`.
LogicalType read_logical_type(CompactReader& r)
{
    LogicalType lt;
    read_struct(r, [&](const FieldHeader& f) {
        expect(r, f, Type::Struct);
        lt.kind = f.id;
        if (f.id != kLogicalInteger)
            return false;  // the other members' parameters are not needed
        read_struct(r, [&](const FieldHeader& g) {
            if (g.id == 1) {
                expect(r, g, Type::Byte);
                lt.bit_width = r.read_byte();
                return true;
            }
            if (g.id == 2) {
                // A boolean field has no bytes after its header; the value comes from the field
                // type.
                lt.is_signed = r.read_bool(g.type);
                return true;
            }
            return false;
        });
        return true;
    });
    return lt;
}

// Reads one node of the schema tree, which the file stores as a flat list. Only the name is
// required here. Fields that are absent keep the defaults of SchemaElement, so a group node, for
// example, ends up without a physical type.
SchemaElement read_schema_element(CompactReader& r)
{
    SchemaElement e;
    bool has_name = false;
    read_struct(r, [&](const FieldHeader& f) {
        switch (f.id) {
        case 1:
            return take_i32(r, f, e.type);
        case 3: {
            expect(r, f, Type::I32);
            const int32_t v = r.read_i32();
            // Checked before the cast, so that `repetition` can hold nothing but the values 0 to
            // 2.
            if (v < 0 || v > 2)
                r.fail("bad repetition type " + std::to_string(v));
            e.repetition = static_cast<Repetition>(v);
            return true;
        }
        case 4:
            expect(r, f, Type::Binary);
            e.name = r.read_string();
            has_name = true;
            return true;
        case 5:
            expect(r, f, Type::I32);
            e.num_children = r.read_i32();
            if (e.num_children < 0)
                r.fail("negative child count");
            return true;
        case 6:
            return take_i32(r, f, e.converted_type);
        case 10:
            expect(r, f, Type::Struct);
            e.logical_type = read_logical_type(r);
            return true;
        default:
            return false;
        }
    });
    if (!has_name)
        r.fail("schema element without a name");
    return e;
}

ColumnMetaData read_column_metadata(CompactReader& r)
{
    ColumnMetaData m;
    // One bit per required field, set when the field is met: type 1, codec 2, value count 4,
    // compressed size 8, data page offset 16. All five make 31; without the codec the sum is 29
    // and the metadata is rejected. A repeated field sets its bit again without changing the sum.
    // The path, uncompressed size and dictionary offset may be missing.
    unsigned seen = 0;
    read_struct(r, [&](const FieldHeader& f) {
        switch (f.id) {
        case 1:
            seen |= 1;
            return take_i32(r, f, m.type);
        case 3:
            expect(r, f, Type::List);
            read_list(r, Type::Binary, [&] { m.path_in_schema.push_back(r.read_string()); });
            return true;
        case 4:
            seen |= 2;
            return take_i32(r, f, m.codec);
        case 5:
            seen |= 4;
            return take_i64(r, f, m.num_values);
        case 6:
            return take_i64(r, f, m.total_uncompressed_size);
        case 7:
            seen |= 8;
            return take_i64(r, f, m.total_compressed_size);
        case 9:
            seen |= 16;
            return take_i64(r, f, m.data_page_offset);
        case 11:
            return take_i64(r, f, m.dictionary_page_offset);
        default:
            return false;
        }
    });
    if (seen != 31)
        r.fail("column metadata lacks a required field");
    return m;
}

// Does not insist on the embedded metadata: `meta_data` stays unset when field 3 is absent, so
// callers must test it before use.
ColumnChunk read_column_chunk(CompactReader& r)
{
    ColumnChunk c;
    read_struct(r, [&](const FieldHeader& f) {
        switch (f.id) {
        case 1:
            expect(r, f, Type::Binary);
            // The path itself is dropped, but its bytes must be consumed because the callback
            // reports the field as handled. The flag records that the chunk names another file for
            // its data.
            r.read_binary_view();
            c.has_file_path = true;
            return true;
        case 2:
            return take_i64(r, f, c.file_offset);
        case 3:
            expect(r, f, Type::Struct);
            c.meta_data = read_column_metadata(r);
            return true;
        default:
            return false;
        }
    });
    return c;
}

// Reads the column chunks in file order and the row count, which is the one field that must be
// present. A separate flag tracks it, because a count of 0 could not be told from a missing one by
// looking at the value.
RowGroup read_row_group(CompactReader& r)
{
    RowGroup g;
    bool has_rows = false;
    read_struct(r, [&](const FieldHeader& f) {
        switch (f.id) {
        case 1:
            expect(r, f, Type::List);
            read_list(r, Type::Struct, [&] { g.columns.push_back(read_column_chunk(r)); });
            return true;
        case 2:
            return take_i64(r, f, g.total_byte_size);
        case 3:
            expect(r, f, Type::I64);
            g.num_rows = r.read_i64();
            has_rows = true;
            return true;
        default:
            return false;
        }
    });
    if (!has_rows)
        r.fail("row group without a row count");
    return g;
}

}  // namespace

// Decodes the whole footer structure. The schema and the total row count are required, whereas a
// file with no row groups field gives an empty list. Row groups are stored as read; their row
// counts are not added up against the total here.
FileMetaData decode_file_metadata(std::span<const uint8_t> bytes)
{
    CompactReader r(bytes, "file metadata");
    FileMetaData m;
    bool has_schema = false, has_rows = false;
    read_struct(r, [&](const FieldHeader& f) {
        switch (f.id) {
        case 1:
            return take_i32(r, f, m.version);
        case 2:
            expect(r, f, Type::List);
            read_list(r, Type::Struct, [&] { m.schema.push_back(read_schema_element(r)); });
            has_schema = true;
            return true;
        case 3:
            expect(r, f, Type::I64);
            m.num_rows = r.read_i64();
            has_rows = true;
            return true;
        case 4:
            expect(r, f, Type::List);
            read_list(r, Type::Struct, [&] { m.row_groups.push_back(read_row_group(r)); });
            return true;
        case 6:
            expect(r, f, Type::Binary);
            m.created_by = r.read_string();
            return true;
        case 8:
            // The field's presence is all that is recorded. Returning false lets read_struct skip
            // the encryption details.
            m.encrypted = true;
            return false;
        default:
            return false;
        }
    });
    if (!has_schema || !has_rows)
        r.fail("no schema or row count");
    return m;
}

// Decodes the header at the start of `bytes`, which may run on into the page's data, since the
// struct marks its own end. `header_size` is set only on success and tells the caller where the
// page data begins.
PageHeader decode_page_header(std::span<const uint8_t> bytes, size_t& header_size)
{
    CompactReader r(bytes, "page header");
    PageHeader h;
    // Type, uncompressed size and compressed size carry the bits 1, 2 and 4, so a complete header
    // gives 7. The nested headers are not part of this sum.
    unsigned seen = 0;
    read_struct(r, [&](const FieldHeader& f) {
        switch (f.id) {
        case 1:
            seen |= 1;
            return take_i32(r, f, h.type);
        case 2:
            seen |= 2;
            return take_i32(r, f, h.uncompressed_page_size);
        case 3:
            seen |= 4;
            return take_i32(r, f, h.compressed_page_size);
        case 5: {
            expect(r, f, Type::Struct);
            DataPageHeader d;
            // Counts the nested struct's own fields, apart from `seen`; all four give 1 + 2 + 4 +
            // 8 = 15. The header is stored in `h` only after this test, so a set `data_page` is a
            // complete one.
            unsigned s = 0;
            read_struct(r, [&](const FieldHeader& g) {
                switch (g.id) {
                case 1:
                    s |= 1;
                    return take_i32(r, g, d.num_values);
                case 2:
                    s |= 2;
                    return take_i32(r, g, d.encoding);
                case 3:
                    s |= 4;
                    return take_i32(r, g, d.definition_level_encoding);
                case 4:
                    s |= 8;
                    return take_i32(r, g, d.repetition_level_encoding);
                default:
                    return false;
                }
            });
            if (s != 15)
                r.fail("data page header lacks a required field");
            h.data_page = d;
            return true;
        }
        case 7: {
            expect(r, f, Type::Struct);
            DictionaryPageHeader d;
            unsigned s = 0;
            read_struct(r, [&](const FieldHeader& g) {
                switch (g.id) {
                case 1:
                    s |= 1;
                    return take_i32(r, g, d.num_values);
                case 2:
                    s |= 2;
                    return take_i32(r, g, d.encoding);
                default:
                    return false;
                }
            });
            if (s != 3)
                r.fail("dictionary page header lacks a required field");
            h.dictionary_page = d;
            return true;
        }
        case 8: {
            expect(r, f, Type::Struct);
            DataPageHeaderV2 d;
            // Six required fields give 63. The compression flag has no bit, because it is optional
            // in the format; when it is absent, the default in DataPageHeaderV2 stands.
            unsigned s = 0;
            read_struct(r, [&](const FieldHeader& g) {
                switch (g.id) {
                case 1:
                    s |= 1;
                    return take_i32(r, g, d.num_values);
                case 2:
                    s |= 2;
                    return take_i32(r, g, d.num_nulls);
                case 3:
                    s |= 4;
                    return take_i32(r, g, d.num_rows);
                case 4:
                    s |= 8;
                    return take_i32(r, g, d.encoding);
                case 5:
                    s |= 16;
                    return take_i32(r, g, d.definition_levels_byte_length);
                case 6:
                    s |= 32;
                    return take_i32(r, g, d.repetition_levels_byte_length);
                case 7:
                    d.is_compressed = r.read_bool(g.type);
                    return true;
                default:
                    return false;
                }
            });
            if (s != 63)
                r.fail("data page v2 header lacks a required field");
            h.data_page_v2 = d;
            return true;
        }
        default:
            return false;
        }
    });
    if (seen != 7)
        r.fail("page header lacks a required field");
    // Taken after the outer struct has been read to its stop marker, so skipped fields such as
    // statistics count towards the size as well.
    header_size = r.position();
    return h;
}

namespace {

// Writes a node so that read_schema_element can take it back. Optional parts are left out instead
// of being written as placeholders, and a child count of 0 is omitted, which is how a leaf
// appears. Fields go out in ascending id order, which lets the compact protocol store small id
// differences.
void write_schema_element(CompactWriter& w, const SchemaElement& e)
{
    w.begin_struct();
    if (e.type)
        w.field_i32(1, *e.type);
    if (e.repetition)
        w.field_i32(3, static_cast<int32_t>(*e.repetition));
    w.field_string(4, e.name);
    if (e.num_children > 0)
        w.field_i32(5, e.num_children);
    if (e.converted_type)
        w.field_i32(6, *e.converted_type);
    if (e.logical_type) {
        w.field(Type::Struct, 10);
        w.begin_struct();
        // The union member's id is the kind itself, the reverse of how read_logical_type finds it.
        // Two structs are open from here, the union and its member, hence the two end_struct calls
        // below.
        w.field(Type::Struct, e.logical_type->kind);
        w.begin_struct();
        if (e.logical_type->kind == kLogicalInteger) {
            w.field(Type::Byte, 1);
            w.write_byte(static_cast<int8_t>(e.logical_type->bit_width));
            w.field_bool(2, e.logical_type->is_signed);
        }
        w.end_struct();
        w.end_struct();
    }
    w.end_struct();
}

// Writes the five fields that read_column_metadata requires, along with the encodings, which that
// function skips. Each list header announces a count, and exactly that many elements must follow,
// or a reader would take the next field for an element.
void write_column_metadata(CompactWriter& w, const ColumnMetaData& m)
{
    w.begin_struct();
    w.field_i32(1, m.type);
    w.field(Type::List, 2);
    w.list_header(Type::I32, static_cast<uint32_t>(m.encodings.size()));
    for (int32_t e : m.encodings)
        w.write_i32(e);
    w.field(Type::List, 3);
    w.list_header(Type::Binary, static_cast<uint32_t>(m.path_in_schema.size()));
    for (const std::string& p : m.path_in_schema)
        w.write_string(p);
    w.field_i32(4, m.codec);
    w.field_i64(5, m.num_values);
    w.field_i64(6, m.total_uncompressed_size);
    w.field_i64(7, m.total_compressed_size);
    w.field_i64(9, m.data_page_offset);
    // Left out when the chunk has no dictionary page, so that a reader sees an unset offset and
    // not a position of 0.
    if (m.dictionary_page_offset)
        w.field_i64(11, *m.dictionary_page_offset);
    w.end_struct();
}

}  // namespace

// Appends the encoded footer to `out`, keeping what is already there. The offsets, sizes and
// counts are written as given, so they must be final before the call.
void encode_file_metadata(const FileMetaData& m, std::vector<uint8_t>& out)
{
    CompactWriter w;
    w.begin_struct();
    w.field_i32(1, m.version);
    w.field(Type::List, 2);
    w.list_header(Type::Struct, static_cast<uint32_t>(m.schema.size()));
    for (const SchemaElement& e : m.schema)
        write_schema_element(w, e);
    w.field_i64(3, m.num_rows);
    w.field(Type::List, 4);
    w.list_header(Type::Struct, static_cast<uint32_t>(m.row_groups.size()));
    for (const RowGroup& g : m.row_groups) {
        w.begin_struct();
        w.field(Type::List, 1);
        w.list_header(Type::Struct, static_cast<uint32_t>(g.columns.size()));
        for (const ColumnChunk& c : g.columns) {
            w.begin_struct();
            w.field_i64(2, c.file_offset);
            w.field(Type::Struct, 3);
            // Every chunk must have its metadata set, since it is dereferenced without a test.
            write_column_metadata(w, *c.meta_data);
            w.end_struct();
        }
        w.field_i64(2, g.total_byte_size);
        w.field_i64(3, g.num_rows);
        w.field_i64(5, g.file_offset);
        w.field_i64(6, g.total_compressed_size);
        w.field(Type::I16, 7);
        w.write_i32(g.ordinal);  // i16 and i32 share the zigzag varint form
        w.end_struct();
    }
    if (!m.created_by.empty())
        w.field_string(6, m.created_by);
    w.end_struct();
    out.insert(out.end(), w.bytes().begin(), w.bytes().end());
}

// Appends one page header to `out`; the page's bytes are the caller's to add after it. The sizes
// must already be known, as they are part of the header. Each nested header that is set gets
// written, whatever `type` says, so the caller has to fill in the one that matches.
void encode_page_header(const PageHeader& h, std::vector<uint8_t>& out)
{
    CompactWriter w;
    w.begin_struct();
    w.field_i32(1, h.type);
    w.field_i32(2, h.uncompressed_page_size);
    w.field_i32(3, h.compressed_page_size);
    if (h.data_page) {
        w.field(Type::Struct, 5);
        w.begin_struct();
        w.field_i32(1, h.data_page->num_values);
        w.field_i32(2, h.data_page->encoding);
        w.field_i32(3, h.data_page->definition_level_encoding);
        w.field_i32(4, h.data_page->repetition_level_encoding);
        w.end_struct();
    }
    if (h.dictionary_page) {
        w.field(Type::Struct, 7);
        w.begin_struct();
        w.field_i32(1, h.dictionary_page->num_values);
        w.field_i32(2, h.dictionary_page->encoding);
        w.end_struct();
    }
    if (h.data_page_v2) {
        const DataPageHeaderV2& d = *h.data_page_v2;
        w.field(Type::Struct, 8);
        w.begin_struct();
        w.field_i32(1, d.num_values);
        w.field_i32(2, d.num_nulls);
        w.field_i32(3, d.num_rows);
        w.field_i32(4, d.encoding);
        w.field_i32(5, d.definition_levels_byte_length);
        w.field_i32(6, d.repetition_levels_byte_length);
        // Written even when true, although the reader accepts its absence, so the result does not
        // depend on a reader's default.
        w.field_bool(7, d.is_compressed);
        w.end_struct();
    }
    w.end_struct();
    out.insert(out.end(), w.bytes().begin(), w.bytes().end());
}

}  // namespace parquet::meta
