// Our writer's files read back by our reader: values, types, determinism, and what the writer
// refuses.
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <iterator>
#include <random>

#include "parquet/file_metadata.h"
#include "parquet/reader.h"
#include "parquet/rle_hybrid.h"
#include "parquet/writer.h"
#include "support/draw_fixture.h"
#include "support/file_bytes.h"

using namespace parquet;

// Lets tables and options be stored in QTest data columns and fetched again. The macro specializes
// a Qt template, so it has to stay outside any namespace and ahead of the first use.
Q_DECLARE_METATYPE(parquet::Table)
Q_DECLARE_METATYPE(parquet::WriteOptions)

namespace {

// Values are held as int64_t whatever width is declared. A column can therefore hold values its
// type does not allow, such as 256 in 8 bits, which the rejection cases rely on.
Column int_column(const std::string& name, int bits, bool is_signed, std::vector<int64_t> values)
{
    Column c;
    c.name = name;
    c.type.kind = ColumnKind::Integer;
    c.type.bit_width = bits;
    c.type.is_signed = is_signed;
    c.ints = std::move(values);
    return c;
}

// A column of T's own width and signedness, holding its values as T.
template <typename T>
Column typed_column(const std::string& name, std::vector<T> values)
{
    // The element type decides both the declared type and the held type: int16_t gives width 16,
    // signed, with the values kept in a vector of int16_t.
    Column c;
    c.name = name;
    c.type.kind = ColumnKind::Integer;
    c.type.bit_width = int(sizeof(T) * 8);
    c.type.is_signed = std::is_signed_v<T>;
    c.ints = std::move(values);
    return c;
}

// The column given another logical type; its values stay held as they are.
Column retyped(Column c, int bits, bool is_signed)
{
    // Works on a copy, so the caller's column keeps its type. No value is converted or checked
    // here; that falls to the writer, which is what these cases test.
    c.type.bit_width = bits;
    c.type.is_signed = is_signed;
    return c;
}

// Builds the joined form: {"ab", "c"} becomes chars "abc" with offsets {0, 2, 3}. There is always
// one more offset than there are rows, so an empty list still yields {0}.
Column string_column(const std::string& name, const std::vector<std::string>& values)
{
    Column c;
    c.name = name;
    c.type.kind = ColumnKind::String;
    c.offsets.push_back(0);
    for (const std::string& v : values) {
        c.chars += v;
        c.offsets.push_back(c.chars.size());
    }
    return c;
}

// The row count is passed in rather than taken from the column, so that a case can make the two
// disagree.
Table single(Column c, uint64_t rows)
{
    Table t;
    t.num_rows = rows;
    t.columns.push_back(std::move(c));
    return t;
}

// The bytes of a file's column chunks: all between the leading magic and the footer, which holds
// the schema.
std::vector<uint8_t> chunk_bytes(const std::vector<uint8_t>& file)
{
    // A Parquet file ends with the footer, its 4-byte length and a 4-byte magic. In a 1000-byte
    // file with a 200-byte footer, the length is at 992 and the chunks span bytes 4 to 792.
    uint32_t footer;
    std::memcpy(&footer, file.data() + file.size() - 8, 4);
    return {file.begin() + 4, file.end() - 8 - footer};
}

}  // namespace

// Four data-driven or plain checks of the writer. Round trips compare values and types, the
// determinism test compares whole files, two tests compare a specialized path with the general one
// byte for byte, and the last one feeds tables that must be refused.
class TestParquetRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void round_trip_data();
    void round_trip();
    void output_is_deterministic();
    void level_packing_matches_the_plain_encoding_data();
    void level_packing_matches_the_plain_encoding();
    void byte_dictionary_matches_the_general_one_data();
    void byte_dictionary_matches_the_general_one();
    void writer_rejects_inconsistent_tables_data();
    void writer_rejects_inconsistent_tables();
};

// row_groups is the count expected in the footer, worked out from the table's rows and the first
// number in WriteOptions, which is the most rows a group may hold.
void TestParquetRoundTrip::round_trip_data()
{
    QTest::addColumn<Table>("table");
    QTest::addColumn<WriteOptions>("options");
    QTest::addColumn<int>("row_groups");

    QTest::newRow("draws, edge values") << draw_fixture::make_table(12) << WriteOptions{} << 1;
    // Without rows no row group is written, so the footer alone has to carry the schema back.
    QTest::newRow("draws, no rows") << draw_fixture::make_table(0) << WriteOptions{} << 0;
    QTest::newRow("draws with nulls") << draw_fixture::make_table(30, true) << WriteOptions{} << 1;
    // Groups of 1500 split 5000 rows into 1500, 1500, 1500 and 500, hence four.
    QTest::newRow("draws, several row groups and pages")
        << draw_fixture::make_table(5000, true) << WriteOptions{1500, 200, 3} << 4;
    QTest::newRow("draws, large enough for threads")
        << draw_fixture::make_table(300000) << WriteOptions{} << 1;

    // These columns are all held as int64_t, so writing has to narrow them to each declared width.
    // That is also why the unsigned 64-bit column stops at INT64_MAX here.
    Table wide;
    wide.num_rows = 5;
    wide.columns.push_back(int_column("i8", 8, true, {-128, 127, 0, -1, 5}));
    wide.columns.push_back(int_column("u16", 16, false, {0, 65535, 1, 2, 3}));
    wide.columns.push_back(int_column("i32", 32, true, {INT32_MIN, INT32_MAX, 0, -1, 7}));
    wide.columns.push_back(int_column("i64", 64, true, {INT64_MIN, INT64_MAX, 0, -1, 1LL << 40}));
    wide.columns.push_back(int_column("u64", 64, false, {0, INT64_MAX, 1, 2, 3}));
    QTest::newRow("every integer width") << wide << WriteOptions{} << 1;

    // Each type's extremes, held in the column's own type; the unsigned 64-bit column uses all of
    // its range.
    Table typed;
    typed.num_rows = 3;
    typed.columns.push_back(typed_column<int8_t>("i8", {INT8_MIN, INT8_MAX, 0}));
    typed.columns.push_back(typed_column<uint8_t>("u8", {0, UINT8_MAX, 1}));
    typed.columns.push_back(typed_column<int16_t>("i16", {INT16_MIN, INT16_MAX, -1}));
    typed.columns.push_back(typed_column<uint16_t>("u16", {0, UINT16_MAX, 1}));
    typed.columns.push_back(typed_column<int32_t>("i32", {INT32_MIN, INT32_MAX, -1}));
    typed.columns.push_back(typed_column<uint32_t>("u32", {0, UINT32_MAX, 1u << 31}));
    typed.columns.push_back(typed_column<int64_t>("i64", {INT64_MIN, INT64_MAX, -1}));
    // 2^64 - 1 and 2^63 both have the top bit set, so treating them as signed anywhere on the way
    // would bring back negative numbers.
    typed.columns.push_back(
        typed_column<uint64_t>("u64", {0, UINT64_MAX, uint64_t(INT64_MAX) + 1}));
    QTest::newRow("every integer type at its extremes") << typed << WriteOptions{} << 1;
    // Values held in another type than the column's are written as the column's type.
    Table other;
    // Each value fits both the held and the declared type, so the writer has to accept it.
    // round_trip then checks that the column comes back held in the declared type, not in the one
    // used here.
    other.num_rows = 2;
    other.columns.push_back(retyped(typed_column<uint8_t>("u8 as u32", {0, 255}), 32, false));
    other.columns.push_back(retyped(typed_column<int8_t>("i8 as i64", {-128, 127}), 64, true));
    other.columns.push_back(retyped(typed_column<uint64_t>("u64 as u8", {0, 255}), 8, false));
    other.columns.push_back(retyped(typed_column<uint32_t>("u32 as i16", {0, 32767}), 16, true));
    QTest::newRow("values held in another type") << other << WriteOptions{} << 1;

    // Unique 32-bit values defeat the dictionary; one repeated value makes it a single RLE run.
    std::vector<int64_t> unique(100000), same(100000, 4294967295LL);
    // The multiplier is odd, so it has an inverse modulo 2^32 and different indices give different
    // results: 1 gives 2654435761 and 2 gives 1013904226. The product is formed in 64 bits for the
    // remainder to be taken from it.
    for (size_t i = 0; i < unique.size(); ++i)
        unique[i] = static_cast<int64_t>(i * 2654435761u % 4294967296u);
    Table plain;
    plain.num_rows = unique.size();
    plain.columns.push_back(int_column("unique", 32, false, unique));
    plain.columns.push_back(int_column("same", 32, false, same));
    // The limit of 1048576 rows keeps all 100000 in one group.
    QTest::newRow("plain and single-run columns") << plain << WriteOptions{1 << 20, 7000, 1} << 1;

    Column long_lists;
    long_lists.name = "long";
    long_lists.type = draw_fixture::uint_type(8, ColumnKind::IntegerList);
    // Row 0 is empty, row 1 has three million elements and row 2 has one, so an empty list and a
    // short one stand on either side of the long one.
    long_lists.offsets = {0, 0, 3000000, 3000001};
    std::vector<uint8_t> elements(3000001);
    // The pattern repeats every 251 elements, not at a power of two, so data shifted by, say, 256
    // elements reads back as different values.
    for (size_t i = 0; i < elements.size(); ++i)
        elements[i] = static_cast<uint8_t>(i % 251);
    long_lists.ints = std::move(elements);
    QTest::newRow("lists longer than a page") << single(long_lists, 3) << WriteOptions{} << 1;

    Column empty_strings;
    empty_strings.name = "s";
    empty_strings.type.kind = ColumnKind::String;
    // A thousand rows need 1001 offsets. All are zero, as chars stays empty.
    empty_strings.offsets = std::vector<uint64_t>(1001, 0);
    QTest::newRow("only empty strings") << single(empty_strings, 1000) << WriteOptions{} << 1;

    // Strings of up to seven bytes and longer ones share one dictionary; strings that differ only
    // in a trailing NUL or in length stay apart; hundreds of short values grow the lookup table
    // several times; past 65,536 distinct values the column is written plain.
    std::vector<std::string> mixed, many;
    // The length is given because construction from a plain literal would stop at the NUL and
    // yield "a".
    const std::string nul_a("a\0", 2);
    for (int i = 0; i < 20000; ++i) {
        // 7919 shares no factor with 600, so k takes each value from 0 to 599 once in every 600
        // rows, in scattered order.
        const int k = i * 7919 % 600;
        // k = 5 gives a long text, k = 6 gives "s6", k = 2 gives "a", k = 7 gives "a" with a NUL,
        // k = 3 gives an empty string and k = 4 gives "xxxx". The last branch runs from zero to
        // seven letters, so it also yields the empty string.
        mixed.push_back(k % 5 == 0   ? "a much longer text, number " + std::to_string(k)
                        : k % 5 == 1 ? "s" + std::to_string(k)
                        : k % 5 == 2 ? (k % 2 ? nul_a : std::string("a"))
                        : k % 5 == 3 ? std::string()
                                     : std::string(size_t(k % 8), 'x'));
    }
    // The number is part of each string, so all 70000 are distinct, which is past the 65,536
    // limit. Two thirds are short and one third long.
    for (int i = 0; i < 70000; ++i)
        many.push_back(i % 3 ? "v" + std::to_string(i) : "value number " + std::to_string(i));
    Table strings;
    strings.num_rows = mixed.size();
    strings.columns.push_back(string_column("mixed", mixed));
    QTest::newRow("short and long strings") << strings << WriteOptions{1 << 20, 3000, 3} << 1;
    QTest::newRow("too many distinct strings")
        << single(string_column("many", many), many.size()) << WriteOptions{} << 1;

    // Even without columns the output must be a complete file that the reader accepts.
    QTest::newRow("no columns") << Table{} << WriteOptions{} << 0;
}

// Writes to memory, reads back and compares in three steps: values, then each column's type, then
// the row group count from the footer. The last step matters because the values alone would not
// show that the options had been followed.
void TestParquetRoundTrip::round_trip()
{
    QFETCH(Table, table);
    QFETCH(WriteOptions, options);
    QFETCH(int, row_groups);

    const std::vector<uint8_t> bytes = write_buffer(table, options);
    Table back;
    try {
        back = read_buffer(bytes);
    } catch (const Error& e) {
        QFAIL(e.what());
    }
    const auto diff = draw_fixture::first_difference(back, table);
    QVERIFY2(!diff, diff ? diff->c_str() : "");
    for (size_t c = 0; c < table.columns.size(); ++c) {
        // The expected type is that of the table that was written. The physical and annotation
        // fields are checked on the returned type only, since the tables do not set them.
        const ColumnType& want = table.columns[c].type;
        const ColumnType& got = back.columns[c].type;
        QCOMPARE(got.kind, want.kind);
        // Width and signedness mean nothing for strings. For lists they describe the elements.
        if (want.kind != ColumnKind::String) {
            QCOMPARE(got.bit_width, want.bit_width);
            QCOMPARE(got.is_signed, want.is_signed);
            // The values come back held in the column's own type, whatever held them before.
            QCOMPARE(back.columns[c].ints.bit_width(), want.bit_width);
            QCOMPARE(back.columns[c].ints.is_signed(), want.is_signed);
            // Parquet has no integer storage narrower than 32 bits, so widths 8, 16 and 32 all use
            // Int32 and only 64 uses Int64.
            QCOMPARE(got.physical, want.bit_width > 32 ? PhysicalType::Int64 : PhysicalType::Int32);
        } else {
            QCOMPARE(got.physical, PhysicalType::ByteArray);
        }
        QVERIFY(got.has_logical_type);
        // The converted type is the older form of the annotation. Integer and string columns must
        // carry it beside the logical type; list columns are exempt.
        QVERIFY(got.has_converted_type || want.kind == ColumnKind::IntegerList);
        QCOMPARE(got.nullable, want.nullable);
        QCOMPARE(got.element_nullable, want.element_nullable);
    }
    uint32_t footer;
    std::memcpy(&footer, bytes.data() + bytes.size() - 8, 4);
    // The span starts footer bytes before the 8-byte tail, so it covers exactly the encoded
    // metadata, without its length and the magic.
    const meta::FileMetaData md =
        meta::decode_file_metadata({bytes.data() + bytes.size() - 8 - footer, footer});
    QCOMPARE(int(md.row_groups.size()), row_groups);
}

// Uses 300000 rows, the size that round_trip_data names as large enough for threads, so output
// that depended on the order in which threads finish could show up as a difference.
void TestParquetRoundTrip::output_is_deterministic()
{
    const Table t = draw_fixture::make_table(300000, true);
    const std::vector<uint8_t> first = write_buffer(t);
    QCOMPARE(write_buffer(t), first);
    // A second table built from scratch has equal values at other addresses, so the bytes must
    // depend on the values alone.
    QCOMPARE(write_buffer(draw_fixture::make_table(300000, true)), first);
    // The file is written from the same parts, without the buffer: the same bytes.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("t.parquet")).toStdString();
    write_file(path, t);
    std::ifstream in(path, std::ios::binary);
    // Braces are needed: with parentheses this would declare a function instead of a vector.
    const std::vector<uint8_t> on_disk{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
    QCOMPARE(on_disk, first);
}

// Levels of width 1 are packed eight bytes at a time; the result is the encoding of the same
// values one by one, and decodes back to them.
void TestParquetRoundTrip::level_packing_matches_the_plain_encoding_data()
{
    QTest::addColumn<std::vector<uint8_t>>("levels");
    // Builds levels as they look for lists: 0 starts a row and 1 marks each further element.
    // Lengths {3, 1} give 0 1 1 0. The lengths are reused in turn until the row count is met, and
    // a length of 0 would still give one 0.
    const auto lists = [](std::vector<int> lengths, size_t rows) {
        std::vector<uint8_t> v;
        for (size_t r = 0; r < rows; ++r) {
            const int n = lengths[r % lengths.size()];
            v.push_back(0);
            v.insert(v.end(), size_t(std::max(0, n - 1)), 1);
        }
        return v;
    };
    QTest::newRow("nothing") << std::vector<uint8_t>{};
    QTest::newRow("one") << std::vector<uint8_t>{1};
    // Seven, eight and nine levels lie just below, at and just above one group of eight, the unit
    // in which the encoding packs bits.
    QTest::newRow("seven") << std::vector<uint8_t>{0, 1, 1, 0, 1, 0, 0};
    QTest::newRow("eight alike") << std::vector<uint8_t>(8, 1);
    QTest::newRow("nine alike") << std::vector<uint8_t>(9, 0);
    QTest::newRow("lists of six and seven") << lists({6, 7, 7, 6, 6}, 20000);
    // Nine lists of one element and one of three give ten 0s followed by two 1s, so runs longer
    // than eight start at shifting positions within the groups of eight.
    QTest::newRow("lists of one, runs of starts") << lists({1, 1, 1, 1, 1, 1, 1, 1, 1, 3}, 5000);
    // Here the long runs are of 1s: nineteen from the list of twenty and eight from the list of
    // nine, each broken by a single 0.
    QTest::newRow("lists of twenty, runs within") << lists({20, 2, 9}, 3000);
    // The fixed seed gives the same levels on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<uint8_t> runs;
    while (runs.size() < 100000) {
        // About a third of the runs have 0 to 39 levels and the rest 1 to 4, which mixes stretches
        // worth a run with ones that are better packed. A length of 0 adds nothing, and neighbours
        // of equal value merge.
        const size_t length = random() % 3 == 0 ? random() % 40 : random() % 4 + 1;
        runs.insert(runs.end(), length, uint8_t(random() % 2));
    }
    QTest::newRow("random runs") << runs;
}

void TestParquetRoundTrip::level_packing_matches_the_plain_encoding()
{
    QFETCH(std::vector<uint8_t>, levels);
    std::vector<uint8_t> packed, plain;
    // The overload taking a span is the one that packs eight at a time. encode_values asks for one
    // level at a time through the callback and serves as the reference. The 1 is the bit width in
    // both.
    rle::encode(std::span<const uint8_t>(levels), 1, packed);
    rle::encode_values(
        levels.size(), [&](size_t i) { return levels[i]; }, 1, plain);
    QCOMPARE(packed, plain);
    // The decoder has to be told how many levels to produce: packed groups are filled up to eight,
    // so the encoded bytes alone do not give the count.
    std::vector<uint8_t> back(levels.size());
    rle::HybridDecoder(packed, 1).decode(back.data(), back.size());
    QCOMPARE(back, levels);
}

// Columns of bytes (unsigned 8-bit values, strings of one byte a row) find their dictionary while
// their pages are packed, from a table of 256 ids; the pages are those of the general dictionary,
// written for the same values held as 16-bit integers or as strings among nulls.
void TestParquetRoundTrip::byte_dictionary_matches_the_general_one_data()
{
    // Each case has two tables that must produce the same column chunks: bytes is meant for the
    // byte path, general holds the same values in a form that keeps off it.
    QTest::addColumn<Table>("bytes");
    QTest::addColumn<Table>("general");
    QTest::addColumn<WriteOptions>("options");
    QTest::addColumn<Table>("back");  // what the reader gives back: nulls hold 0

    std::mt19937 random(11);
    // Draws from 0 up to below - 1, so below is the most distinct values a column can have.
    const auto values = [&](size_t n, uint32_t below) {
        std::vector<uint8_t> v(n);
        for (uint8_t& x : v)
            x = static_cast<uint8_t>(random() % below);
        return v;
    };
    const auto as_bytes_and_16_bits = [](const char* row, Column c, uint64_t rows,
                                         WriteOptions options) {
        // Only the declared width changes. Both widths are stored as Int32, so the pages can be
        // equal, and the differing schema sits in the footer, which the comparison leaves out.
        const Column wide = retyped(c, 16, false);
        QTest::newRow(row) << single(c, rows) << single(wide, rows) << options << single(c, rows);
    };
    const auto numbers = [](std::vector<uint8_t> v) {
        return typed_column<uint8_t>("n", std::move(v));
    };
    const WriteOptions pages{1 << 20, 5000, 3};

    as_bytes_and_16_bits("values all among the first", numbers(values(200000, 43)), 200000, {});
    std::vector<uint8_t> rising(200000);
    // The value goes up by one every 800 rows, from 0 to 249. The ids therefore need more bits as
    // the column goes on, until they take eight.
    for (size_t i = 0; i < rising.size(); ++i)
        rising[i] = static_cast<uint8_t>(i / 800);
    as_bytes_and_16_bits("values widening the ids page by page", numbers(rising), 200000, pages);
    // Groups of 70000, 70000 and 60000 rows each have a dictionary of their own. The second starts
    // at value 87, so ids left over from the first group would give the wrong bytes.
    as_bytes_and_16_bits("the same over several row groups", numbers(rising), 200000,
                         WriteOptions{70000, 9000, 3});
    std::vector<uint8_t> late = values(200000, 4);
    // The values 0 to 3 have ids that fit two bits. The final 4 is a fifth value and needs a third
    // bit, known only when the last page is reached.
    late.back() = 4;
    as_bytes_and_16_bits("a new value on the last page, wider ids", numbers(late), 200000, pages);
    late = values(200000, 5);
    // Five values already need three bits, and the sixth, with id 5, still fits. The dictionary
    // grows while the id width stays the same.
    late.back() = 5;
    as_bytes_and_16_bits("a new value on the last page, ids as wide", numbers(late), 200000, pages);
    // Up to 200 distinct values among only 300 leave a dictionary little to save, so both paths
    // have to make the same choice.
    as_bytes_and_16_bits("too few values for a dictionary", numbers(values(300, 200)), 300, {});

    // Null elements hold placeholders seen nowhere else, which get ids as before.
    Column lists;
    lists.name = "l";
    lists.type = draw_fixture::uint_type(8, ColumnKind::IntegerList);
    lists.type.element_nullable = true;
    std::vector<uint8_t> elements, elements_back;
    lists.offsets.push_back(0);
    // Row r has r % 9 elements, from none to eight, so empty lists are spread through the column.
    for (uint64_t r = 0; r < 50000; ++r) {
        for (uint64_t k = 0; k < r % 9; ++k) {
            // The first null is at row 86, element 3, where 86 * 9 + 3 = 777.
            const bool null = (r * 9 + k) % 777 == 0;
            // Placeholders run from 200 to 249 and real values stay below 30, so the two never
            // meet. The placeholder is what the writer is given; a reader cannot recover it, hence
            // the 0 kept for the expected result.
            elements.push_back(static_cast<uint8_t>(null ? 200 + r / 1000 : random() % 30));
            elements_back.push_back(null ? 0 : elements.back());
            lists.element_valid.push_back(null ? 0 : 1);
        }
        lists.offsets.push_back(elements.size());
    }
    // Copied once offsets and validity are complete but before the elements are set, so the two
    // columns share their shape and differ only in what stands under a null.
    Column lists_back = lists;
    lists.ints = std::move(elements);
    lists_back.ints = std::move(elements_back);
    QTest::newRow("lists with null elements")
        << single(lists, 50000) << single(retyped(lists, 16, false), 50000) << pages
        << single(lists_back, 50000);

    // A column that says it may hold nulls but holds none takes the bytes; all-valid rows do not.
    const auto as_bytes_and_among_nulls = [](const char* row, Column c, uint64_t rows,
                                             WriteOptions options) {
        // Set before the copy, so both columns are declared nullable and differ only in whether a
        // validity vector is present.
        c.type.nullable = true;
        Column with_validity = c;
        with_validity.valid.assign(rows, 1);
        QTest::newRow(row) << single(c, rows) << single(with_validity, rows) << options
                           << single(c, rows);
    };
    // Single letters from 'A' on: a count of 10 gives A to J.
    const auto letters = [&](size_t n, uint32_t count) {
        std::vector<std::string> v(n);
        for (std::string& x : v)
            x = std::string(1, static_cast<char>('A' + random() % count));
        return v;
    };
    as_bytes_and_among_nulls("one-byte strings", string_column("s", letters(200000, 10)), 200000,
                             {});
    std::vector<std::string> late_letter = letters(200000, 8);
    // The letters A to H fill the eight ids that fit three bits, so "Z" is the ninth value and
    // widens the ids on the last page.
    late_letter.back() = "Z";
    as_bytes_and_among_nulls("one-byte strings, a new one on the last page",
                             string_column("s", late_letter), 200000, pages);
}

// Requires equal chunk bytes first, then reads the byte-path file back. Two paths that shared a
// mistake would agree with each other, and only the second comparison could show it.
void TestParquetRoundTrip::byte_dictionary_matches_the_general_one()
{
    QFETCH(Table, bytes);
    QFETCH(Table, general);
    QFETCH(WriteOptions, options);
    QFETCH(Table, back);

    const std::vector<uint8_t> file = write_buffer(bytes, options);
    QCOMPARE(chunk_bytes(file), chunk_bytes(write_buffer(general, options)));
    const auto diff = draw_fixture::first_difference(read_buffer(file), back);
    QVERIFY2(!diff, diff ? diff->c_str() : "");
}

// Each table must be refused with an Error whose text contains the given fragment, so a refusal
// for some other reason does not count.
void TestParquetRoundTrip::writer_rejects_inconsistent_tables_data()
{
    QTest::addColumn<Table>("table");
    QTest::addColumn<QString>("message");

    // The first value is in range, so the check has to go past it.
    QTest::newRow("256 in an unsigned 8-bit column")
        << single(int_column("n", 8, false, {1, 256}), 2) << "value 256";
    QTest::newRow("-1 in an unsigned column")
        << single(int_column("n", 32, false, {-1}), 1) << "value -1";
    // Possible only because int_column holds 64-bit values; cut to 32 bits first, the value would
    // become 0 and pass.
    QTest::newRow("2^32 in an unsigned 32-bit column")
        << single(int_column("n", 32, false, {4294967296LL}), 1) << "value 4294967296";
    QTest::newRow("128 in a signed 8-bit column")
        << single(int_column("n", 8, true, {128}), 1) << "value 128";
    // As a byte, -1 has the same bits as 255, which the column allows. The range check has to go
    // by the sign of the held type.
    QTest::newRow("-1 held as int8 in an unsigned 8-bit column")
        << single(retyped(typed_column<int8_t>("n", {0, -1}), 8, false), 2) << "value -1";
    // The reverse case: read as signed, these bits are -1, which would fit. The message must show
    // the unsigned value.
    QTest::newRow("2^64 - 1 held as uint64 in a signed 64-bit column")
        << single(retyped(typed_column<uint64_t>("n", {UINT64_MAX}), 64, true), 1)
        << "value 18446744073709551615";
    QTest::newRow("65536 held as uint32 in an unsigned 16-bit column")
        << single(retyped(typed_column<uint32_t>("n", {65536}), 16, false), 1) << "value 65536";
    QTest::newRow("width 12") << single(int_column("n", 12, false, {1}), 1) << "integer width 12";
    // One value for two rows: the column is sound by itself and only disagrees with the table.
    QTest::newRow("too few values")
        << single(int_column("n", 8, false, {1}), 2) << "has 1 values for 2 rows";

    // This column is changed from case to case, and each row stores its own copy. Fields set
    // earlier stay in force, so what an earlier case broke has to be restored before the next one.
    Column text;
    text.name = "s";
    text.type.kind = ColumnKind::String;
    text.chars = "ab\xff";
    // Row 0 is "ab" and row 1 the byte 0xff, which cannot occur in UTF-8, so the message must name
    // row 1.
    text.offsets = {0, 2, 3};
    QTest::newRow("invalid UTF-8") << single(text, 2) << "row 1 is not valid UTF-8";
    // Valid text as a whole, but the rows cut one character in two.
    text.chars = "a\xc3\xa9";
    // Row 0 ends after 0xc3, the first half of a two-byte character, and row 1 starts with the
    // other half. A check of chars as a whole would accept this; it has to be made row by row.
    text.offsets = {0, 2, 3};
    QTest::newRow("a character cut between rows") << single(text, 2) << "row 0 is not valid UTF-8";
    text.chars = "abc";
    // Row 1 would end before it starts, and its unsigned length would wrap round to a huge number.
    text.offsets = {0, 2, 1};
    QTest::newRow("offsets backwards") << single(text, 2) << "offsets";
    text.offsets = {0, 2};
    QTest::newRow("missing offset") << single(text, 2) << "needs 3 offsets";
    // The offsets cover all three bytes again, leaving the validity vector, one entry for two
    // rows, as the only mismatch.
    text.offsets = {0, 1, 3};
    text.valid = {1};
    QTest::newRow("short validity") << single(text, 2) << "validity";

    Column list;
    list.name = "l";
    list.type = draw_fixture::uint_type(8, ColumnKind::IntegerList);
    list.ints = std::vector<uint8_t>{1, 2};
    // The last offset claims three elements where there are two.
    list.offsets = {0, 1, 3};
    QTest::newRow("list offsets past the elements") << single(list, 2) << "offsets do not span";
    // The offsets now match the two elements, but element validity has one entry. It is counted by
    // elements, not by rows.
    list.offsets = {0, 1, 2};
    list.element_valid = {1};
    QTest::newRow("short element validity") << single(list, 2) << "element validity";

    Table twice;
    twice.num_rows = 1;
    // Each column is valid alone; only the shared name is wrong.
    twice.columns = {int_column("n", 8, false, {1}), int_column("n", 8, false, {2})};
    QTest::newRow("repeated name") << twice << "used twice";
    QTest::newRow("empty name") << single(int_column("", 8, false, {1}), 1) << "empty name";
}

// Tries each table twice, in memory for the message and then as a file for the effect on disk.
void TestParquetRoundTrip::writer_rejects_inconsistent_tables()
{
    QFETCH(Table, table);
    QFETCH(QString, message);
    try {
        write_buffer(table);
        // Reached only if nothing was thrown. QFAIL then leaves the function, so the second half
        // does not run.
        QFAIL("the writer accepted the table");
    } catch (const Error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
    }
    // A file in the way keeps its bytes.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kept.parquet"));
    const QByteArray kept("bytes written before");
    file_bytes::write(path, kept);
    // The target already exists. A writer that emptied it before checking the table would throw
    // here as well, but would fail the comparison that follows.
    QVERIFY_THROWS_EXCEPTION(Error, write_file(path.toStdString(), table));
    QCOMPARE(file_bytes::read(path), kept);
}

// None of these tests needs a window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestParquetRoundTrip)
#include "tst_parquet_roundtrip.moc"
