// Files from other writers, hand-built files that exercise the rarer parts of the format, and
// damaged or hostile files: every one gives its values or a parquet::Error, never anything else.
#include <QtTest>

#include <cstring>
#include <fstream>
#include <iterator>
#include <snappy.h>

#include "parquet/codecs.h"
#include "parquet/file_metadata.h"
#include "parquet/reader.h"
#include "parquet/rle_hybrid.h"
#include "parquet/writer.h"
#include "support/draw_fixture.h"
#include "support/page_walk.h"

using namespace parquet;
using Bytes = std::vector<uint8_t>;

// Lets a whole file travel through a QVariant, which addColumn<Bytes>() and QFETCH rely on. It has
// to stand at global scope, before the first such use.
Q_DECLARE_METATYPE(Bytes)

namespace {

// Ends in a slash, so a file name can be appended directly.
const QString kCorpus = QStringLiteral(ORVINDA_SOURCE_DIR "/tests/parquet/corpus/");

// A file that cannot be opened gives an empty vector, not an error, so tests that depend on the
// contents check the size first.
Bytes load(const QString& path)
{
    std::ifstream f(path.toStdString(), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), {});
}

// Copies the value in the machine's own byte order, so the lengths and values built with it match
// Parquet's little-endian layout on a little-endian host.
void put_u32(Bytes& out, uint32_t v)
{
    const size_t at = out.size();
    out.resize(at + 4);
    std::memcpy(out.data() + at, &v, 4);
}

// A hand-built page: its header and the bytes stored after it.
struct Page {
    // compressed() makes the sizes in the header agree with the body. A test that wants a lying
    // header changes it afterwards.
    meta::PageHeader header;
    Bytes body;
};

// Fills in both page sizes around the compression: the raw size before it, the stored size after
// it. A codec other than zstd or snappy leaves the bytes as they are, so pass one of those two or
// kUncompressed.
Page compressed(meta::PageHeader h, const Bytes& raw, int32_t codec)
{
    Page p;
    h.uncompressed_page_size = static_cast<int32_t>(raw.size());
    if (codec == meta::kZstd) {
        codecs::compress_zstd(raw, p.body, 1);
    } else if (codec == meta::kSnappy) {
        std::string out;
        snappy::Compress(reinterpret_cast<const char*>(raw.data()), raw.size(), &out);
        p.body.assign(out.begin(), out.end());
    } else {
        p.body = raw;
    }
    h.compressed_page_size = static_cast<int32_t>(p.body.size());
    p.header = h;
    return p;
}

// The count is taken on trust and not worked out from the bytes; the caller must keep the two in
// step.
Page dictionary_page(const Bytes& plain_values, int32_t count, int32_t encoding, int32_t codec)
{
    meta::PageHeader h;
    h.type = meta::kDictionaryPage;
    h.dictionary_page = meta::DictionaryPageHeader{count, encoding};
    return compressed(h, plain_values, codec);
}

// num_values counts level entries, nulls and empty lists included, so it can exceed the number of
// values stored. For a column that is not required, `raw` must already start with its levels.
Page data_page(const Bytes& raw, int32_t num_values, int32_t encoding, int32_t codec)
{
    meta::PageHeader h;
    h.type = meta::kDataPage;
    h.data_page = meta::DataPageHeader{num_values, encoding, meta::kRle, meta::kRle};
    return compressed(h, raw, codec);
}

// A file of one row group holding one column, `gap` junk bytes before its chunk.
Bytes build_file(const std::vector<meta::SchemaElement>& columns, int32_t physical,
                 std::vector<std::string> path, int64_t rows, int32_t codec,
                 const std::vector<Page>& pages, size_t gap = 0)
{
    // The file is laid out as magic, gap, pages, footer, footer length, magic. `columns` leaves
    // out the schema root, which is added below.
    Bytes out = {'P', 'A', 'R', '1'};
    out.resize(out.size() + gap, 0xee);
    const int64_t start = static_cast<int64_t>(out.size());
    // -1 means that no data page has been met yet; the first page that is not a dictionary sets
    // the offset.
    int64_t num_values = 0, data_offset = -1;
    bool dictionary = false;
    for (const Page& p : pages) {
        if (p.header.type == meta::kDictionaryPage)
            dictionary = true;
        else if (data_offset < 0)
            data_offset = static_cast<int64_t>(out.size());
        // The total is summed from the page headers, not from the bodies, so a page that lies
        // about its count still agrees with its column chunk.
        if (p.header.data_page)
            num_values += p.header.data_page->num_values;
        if (p.header.data_page_v2)
            num_values += p.header.data_page_v2->num_values;
        meta::encode_page_header(p.header, out);
        out.insert(out.end(), p.body.begin(), p.body.end());
    }
    meta::FileMetaData md;
    md.version = 1;
    meta::SchemaElement root;
    root.name = "schema";
    // The root claims a single child, so `columns` must describe one top-level column.
    root.num_children = 1;
    md.schema.push_back(root);
    md.schema.insert(md.schema.end(), columns.begin(), columns.end());
    // Comes from the caller and not from the pages, which lets a test claim 9 rows over pages that
    // hold 2.
    md.num_rows = rows;
    meta::RowGroup rg;
    rg.num_rows = rows;
    meta::ColumnChunk cc;
    cc.file_offset = start;
    meta::ColumnMetaData m;
    m.type = physical;
    // Also given apart from the schema, so a test can make the two disagree.
    m.path_in_schema = std::move(path);
    m.codec = codec;
    m.num_values = num_values;
    // Covers the page headers as well as the bodies, but not the gap, which lies before `start`.
    m.total_compressed_size = static_cast<int64_t>(out.size()) - start;
    m.total_uncompressed_size = m.total_compressed_size;
    m.data_page_offset = data_offset;
    // `start` is where the first page begins, so a dictionary page has to come first in `pages`.
    if (dictionary)
        m.dictionary_page_offset = start;
    cc.meta_data = m;
    rg.columns.push_back(cc);
    md.row_groups.push_back(rg);
    const size_t footer = out.size();
    meta::encode_file_metadata(md, out);
    // The argument is worked out before put_u32() grows the vector, so the length covers the
    // footer alone and not its own four bytes.
    put_u32(out, static_cast<uint32_t>(out.size() - footer));
    out.insert(out.end(), {'P', 'A', 'R', '1'});
    return out;
}

// With `bits` at 0 the column gets no integer annotation, and `is_signed` is ignored.
meta::SchemaElement leaf(const char* name, int32_t physical, meta::Repetition rep, int bits = 0,
                         bool is_signed = false)
{
    meta::SchemaElement e;
    e.name = name;
    e.type = physical;
    e.repetition = rep;
    if (bits)
        e.logical_type = meta::LogicalType{meta::kLogicalInteger, bits, is_signed};
    return e;
}

// Takes unsigned values so that 4294967295 can be written directly; a signed INT32 of -1 has the
// same four bytes.
Bytes plain_i32(std::initializer_list<uint32_t> values)
{
    Bytes b;
    for (uint32_t v : values)
        put_u32(b, v);
    return b;
}

// Puts the four-byte length before the levels, as a version 1 data page stores them. For a column
// with both kinds, nest the calls with the repetition levels outermost, since they come first in
// the page.
Bytes with_levels(const Bytes& levels, const Bytes& values)
{
    Bytes b;
    put_u32(b, static_cast<uint32_t>(levels.size()));
    b.insert(b.end(), levels.begin(), levels.end());
    b.insert(b.end(), values.begin(), values.end());
    return b;
}

// Gives the encoded levels without a length in front. A version 2 page takes them like this,
// because its header holds the length; a version 1 page needs with_levels() around them.
Bytes levels_of(std::initializer_list<uint8_t> levels, int bit_width)
{
    Bytes out;
    const std::vector<uint8_t> v(levels);
    rle::encode(std::span<const uint8_t>(v), bit_width, out);
    return out;
}

// Plain text values are a four-byte length followed by the bytes. The length counts UTF-8 bytes,
// not characters: two hiragana letters take 6.
Bytes plain_strings(std::initializer_list<std::string_view> values)
{
    Bytes b;
    for (std::string_view v : values) {
        put_u32(b, static_cast<uint32_t>(v.size()));
        b.insert(b.end(), v.begin(), v.end());
    }
    return b;
}

// Dictionary indices of `bit_width` bits as one bit-packed run (the width byte first), for indices
// that no writer of ours would put out.
Bytes packed_indices(const std::vector<uint32_t>& indices, int bit_width)
{
    // A bit-packed run holds whole groups of eight, so the count is rounded up and the spare
    // places stay zero: 5 indices take 1 group and 40 take 5.
    const size_t groups = (indices.size() + 7) / 8;
    Bytes b = {static_cast<uint8_t>(bit_width)};
    // The low bit set to 1 marks a bit-packed run and the rest is the group count: 5 groups give 5
    // << 1 | 1 = 11.
    rle::detail::put_varint(groups << 1 | 1, b);
    const size_t start = b.size();
    // Eight values of `bit_width` bits fill exactly `bit_width` bytes, so 5 groups of 2-bit
    // indices need 10 bytes.
    b.resize(start + groups * static_cast<size_t>(bit_width), 0);
    for (size_t i = 0; i < indices.size(); ++i)
        for (int k = 0; k < bit_width; ++k)
            if (indices[i] >> k & 1) {
                // Bits are filled from the lowest up. For value 5 at width 2, its low bit is
                // number 10 overall, which is bit 2 of byte 1.
                const size_t bit = i * static_cast<size_t>(bit_width) + static_cast<size_t>(k);
                b[start + bit / 8] |= static_cast<uint8_t>(1 << (bit % 8));
            }
    return b;
}

constexpr int32_t kInt32 = static_cast<int32_t>(PhysicalType::Int32);
constexpr int32_t kInt64 = static_cast<int32_t>(PhysicalType::Int64);
constexpr int32_t kByteArray = static_cast<int32_t>(PhysicalType::ByteArray);

}  // namespace

// The built and hostile rows come from the builders above, the peer and corpus rows from files on
// disk. The damage and agreement tests take a valid file and cut it or flip its bits. Apart from
// the rows that must be refused, the tests accept either a table or an Error and differ in how
// closely they check the outcome.
class TestParquetFiles : public QObject {
    Q_OBJECT

private slots:
    void peer_files_data();
    void peer_files();
    void built_files_data();
    void built_files();
    void hostile_files_data();
    void hostile_files();
    void damaged_files_data();
    void damaged_files();
    void corpus_replays_data();
    void corpus_replays();
    void read_file_reports_unreadable_paths_data();
    void read_file_reports_unreadable_paths();
    void read_file_agrees_with_read_buffer_data();
    void read_file_agrees_with_read_buffer();
};

void TestParquetFiles::peer_files_data()
{
    QTest::addColumn<QString>("file");
    // The row count as the writer was told it (write_peer.mjs --rows), not as read back.
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("with_nulls");
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("encoding");  // one value encoding the file must use

    for (const char* tool : {"polars", "duckdb"}) {
        const bool polars = std::strcmp(tool, "polars") == 0;
        const std::pair<const char*, int> codecs[] = {{"zstd", meta::kZstd},
                                                      {"snappy", meta::kSnappy},
                                                      {"gzip", meta::kGzip},
                                                      {"uncompressed", meta::kUncompressed}};
        // For the same table the two writers choose different encodings: polars is expected to use
        // a dictionary here, duckdb plain values.
        for (const auto& [name, codec] : codecs)
            QTest::addRow("%s, nulls, %s", tool, name)
                << QString("%1_nulls_%2.parquet").arg(tool, name) << 20 << true << codec
                << int(polars ? meta::kRleDictionary : meta::kPlain);
        QTest::addRow("%s, draws", tool) << QString("%1_draws_zstd.parquet").arg(tool) << 12
                                         << false << int(meta::kZstd) << int(meta::kPlain);
        QTest::addRow("%s, dictionary", tool)
            << QString("%1_dictionary_zstd.parquet").arg(tool) << 200 << false << int(meta::kZstd)
            << int(polars ? meta::kRleDictionary : meta::kPlainDictionary);
        // -1 turns off the codec and encoding checks, as a file without rows need not hold any
        // page.
        QTest::addRow("%s, no rows", tool)
            << QString("%1_empty.parquet").arg(tool) << 0 << false << -1 << -1;
    }
    QTest::newRow("duckdb, delta encodings") << "duckdb_nulls_delta.parquet" << 20 << true
                                             << int(meta::kZstd) << int(meta::kDeltaBinaryPacked);
}

void TestParquetFiles::peer_files()
{
    QFETCH(QString, file);
    QFETCH(int, rows);
    QFETCH(bool, with_nulls);
    QFETCH(int, codec);
    QFETCH(int, encoding);
    const Bytes bytes = load(kCorpus + file);
    // Catches a missing corpus file, which load() reports as empty bytes.
    QVERIFY(!bytes.empty());
    const page_walk::Summary s = page_walk::summarize(bytes);
    // Makes sure the file really uses the codec and encoding its row is there for. A corpus file
    // written again with other settings would otherwise pass without covering them.
    if (codec >= 0)
        QVERIFY(s.codecs.count(codec));
    if (encoding >= 0)
        QVERIFY(s.value_encodings.count(encoding));
    Table t;
    try {
        t = read_buffer(bytes);
    } catch (const Error& e) {
        QFAIL(e.what());
    }
    QCOMPARE(t.num_rows, uint64_t(rows));
    // The expected table is generated afresh from the row count and the null flag, so the file's
    // values are compared with the recipe and not with an earlier read.
    const auto diff = draw_fixture::first_difference(t, draw_fixture::make_table(rows, with_nulls));
    QVERIFY2(!diff, diff ? diff->c_str() : "");
    QCOMPARE(t.columns.size(), size_t(11));
    // Columns 0 to 7 are integers, 8 is text, and 9 and 10 are integer lists. Column 0 is 32 bits
    // wide and the other integer columns 8, all unsigned.
    for (size_t c = 0; c < 11; ++c) {
        const ColumnType& type = t.columns[c].type;
        QCOMPARE(type.physical, c == 8 ? PhysicalType::ByteArray : PhysicalType::Int32);
        if (c != 8) {
            QCOMPARE(type.bit_width, c == 0 ? 32 : 8);
            QVERIFY(!type.is_signed);
        }
        QCOMPARE(type.kind, c < 8    ? ColumnKind::Integer
                            : c == 8 ? ColumnKind::String
                                     : ColumnKind::IntegerList);
    }
    // These files hold no row group at all, so the column types checked above must come from the
    // schema alone.
    if (file.contains("empty"))
        QCOMPARE(s.row_groups, size_t(0));
}

void TestParquetFiles::built_files_data()
{
    QTest::addColumn<Bytes>("file");
    QTest::addColumn<QString>("expected");  // the column's values, "null" for a null row

    using meta::Repetition;
    const auto u32 = leaf("n", kInt32, Repetition::Optional, 32, false);
    const auto u8 = leaf("n", kInt32, Repetition::Required, 8, false);

    // v2 page: levels stored raw before the compressed values.
    for (int32_t codec :
         {int32_t(meta::kZstd), int32_t(meta::kSnappy), int32_t(meta::kUncompressed)}) {
        for (bool compress : {true, false}) {
            // Four rows with the second one null, so there are four levels but just three stored
            // values.
            const Bytes levels = levels_of({1, 0, 1, 1}, 1);
            const Bytes values = plain_i32({4294967295u, 0, 7});
            // A stored page keeps its values as they are even where the column's codec would
            // compress them.
            Page p = compressed(meta::PageHeader{}, values, compress ? codec : meta::kUncompressed);
            meta::PageHeader h;
            h.type = meta::kDataPageV2;
            // The page has 4 values, 1 of them null, in 4 rows. The length of the definition
            // levels follows, then 0 for the repetition levels, which a column that is not
            // repeated does not have.
            h.data_page_v2 =
                meta::DataPageHeaderV2{4, 1, 4, meta::kPlain, int32_t(levels.size()), 0, compress};
            // Both sizes include the levels, although these are not compressed. Leaving them out
            // would make the reader's split between levels and values wrong.
            h.uncompressed_page_size = static_cast<int32_t>(levels.size() + values.size());
            h.compressed_page_size = static_cast<int32_t>(levels.size() + p.body.size());
            Page v2{h, levels};
            v2.body.insert(v2.body.end(), p.body.begin(), p.body.end());
            QTest::addRow("v2 page, codec %d, %s", codec, compress ? "compressed" : "stored")
                << build_file({u32}, kInt32, {"n"}, 4, codec, {v2}) << "4294967295 null 0 7";
        }
    }

    // Dictionary indices under both encoding codes, bit width taken from the data, and a bit-packed
    // run whose header claims far more groups than the page holds.
    for (int32_t enc : {int32_t(meta::kPlainDictionary), int32_t(meta::kRleDictionary)}) {
        Bytes indices = {3};               // bit width 3
        // The header byte is 81, a claim of 320 values or 120 bytes at 3 bits each, where two
        // bytes follow.
        indices.push_back((40 << 1) | 1);  // 40 groups of 8 claimed...
        // Read from the lowest bit, this byte gives 0, then 1, then the low two bits of 2; the
        // missing high bit is the lowest bit of the next byte. That byte goes on with 4 and 3, so
        // the values are 10 20 30 50 40.
        indices.push_back(0b10'001'000);   // ...but only values 0, 1, 2, 4, 3 are present
        indices.push_back(0b0'011'100'0);
        QTest::addRow("dictionary, encoding %d, padded run", enc) << build_file(
            {u8}, kInt32, {"n"}, 5, meta::kZstd,
            {dictionary_page(plain_i32({10, 20, 30, 40, 50}), 5,
                             enc == meta::kPlainDictionary ? enc : meta::kPlain, meta::kZstd),
             data_page(indices, 5, enc, meta::kZstd)},
            37) << "10 20 30 50 40";
    }

    // Text from a dictionary: entries of one byte each take the indices two at a time once a page
    // is long enough (16 of 2 bits) and eight bytes can be read past a group's start (the first
    // two groups of 40 values); a longer entry anywhere takes the general way.
    meta::SchemaElement text = leaf("s", kByteArray, Repetition::Required);
    // Marks the byte array as text, so the reader gives a string column.
    text.converted_type = meta::kUtf8;
    std::vector<uint32_t> letters_at;
    QString letters;
    for (uint32_t i = 0; i < 40; ++i) {
        // 7 leaves 1 when divided by 3, so the indices simply run 0, 1, 2, 0, 1, 2 and the text
        // reads A B C A B C.
        letters_at.push_back(i * 7 % 3);
        letters += QString(i ? " " : "") + QChar(u"ABC"[letters_at.back()]);
    }
    for (size_t rows : {size_t(5), size_t(40)}) {
        // The expected text is cut to match: 5 rows are 5 letters and 4 spaces, or 5 * 2 - 1 = 9
        // characters.
        const std::vector<uint32_t> at(letters_at.begin(),
                                       letters_at.begin() + std::ptrdiff_t(rows));
        QTest::addRow("one-byte text dictionary, %zu rows", rows) << build_file(
            {text}, kByteArray, {"s"}, int64_t(rows), meta::kZstd,
            {dictionary_page(plain_strings({"A", "B", "C"}), 3, meta::kPlain, meta::kZstd),
             data_page(packed_indices(at, 2), int32_t(rows), meta::kRleDictionary,
                       meta::kZstd)}) << letters.left(int(rows) * 2 - 1);
    }
    // Index 1 is now an empty string, so the expected text has two spaces in a row wherever B
    // stood. Index 2 is an entry of six bytes.
    QTest::newRow("text dictionary with a longer entry")
        << build_file(
               {text}, kByteArray, {"s"}, 40, meta::kZstd,
               {dictionary_page(plain_strings({"A", "", "\u3042\u3044"}), 3, meta::kPlain,
                                meta::kZstd),
                data_page(packed_indices(letters_at, 2), 40, meta::kRleDictionary, meta::kZstd)})
        << QString(letters).replace("B", "").replace("C", QString::fromUtf8("\u3042\u3044"));

    // 64-bit physical integers, signed and unsigned 32-bit logical.
    Bytes i64;
    for (int64_t v : {int64_t(-5), int64_t(1) << 40, INT64_MAX}) {
        const size_t at = i64.size();
        i64.resize(at + 8);
        std::memcpy(i64.data() + at, &v, 8);
    }
    QTest::newRow("INT64 values") << build_file({leaf("n", kInt64, Repetition::Required)}, kInt64,
                                                {"n"}, 3, meta::kZstd,
                                                {data_page(i64, 3, meta::kPlain, meta::kZstd)})
                                  << "-5 1099511627776 9223372036854775807";
    // The same bytes under an unsigned annotation: -5 becomes 2^64 - 5, while the other two values
    // do not change.
    QTest::newRow("INT64 values, unsigned 64-bit")
        << build_file({leaf("n", kInt64, Repetition::Required, 64, false)}, kInt64, {"n"}, 3,
                      meta::kZstd, {data_page(i64, 3, meta::kPlain, meta::kZstd)})
        << "18446744073709551611 1099511627776 9223372036854775807";

    // A bare repeated value: a list per row, levels in the page.
    const Bytes rep = levels_of({0, 1, 0, 0, 1, 1}, 1);
    // Definition level 0 means that no value is stored. As the sole entry of the second row it
    // makes that list empty, and leaves five integers for six entries.
    const Bytes def = levels_of({1, 1, 0, 1, 1, 1}, 1);
    Bytes lists = with_levels(rep, with_levels(def, plain_i32({1, 2, 3, 4, 5})));
    QTest::newRow("legacy repeated list")
        << build_file({leaf("n", kInt32, Repetition::Repeated, 8, false)}, kInt32, {"n"}, 3,
                      meta::kZstd, {data_page(lists, 6, meta::kPlain, meta::kZstd)})
        << "[1,2] [] [3,4,5]";
}

namespace {

// Turns a column into one line of text, so that expected values can be written as plain strings in
// the data rows.
QString render(const Column& c, uint64_t rows)
{
    QStringList parts;
    for (uint64_t r = 0; r < rows; ++r) {
        // An empty `valid` is taken to mean that the column has no nulls; otherwise it is indexed
        // by row.
        if (!c.valid.empty() && !c.valid[r]) {
            parts << "null";
            continue;
        }
        if (c.type.kind == ColumnKind::Integer) {
            parts << QString::fromStdString(c.ints.text(r));
        } else if (c.type.kind == ColumnKind::String) {
            parts << QString::fromStdString(
                c.chars.substr(c.offsets[r], c.offsets[r + 1] - c.offsets[r]));
        } else {
            QStringList items;
            // Row r owns the items from offsets[r] up to but not including offsets[r + 1], so
            // `offsets` needs one entry more than there are rows. Offsets 0 2 2 5 over the values
            // 1 to 5 print as [1,2] [] [3,4,5].
            for (uint64_t i = c.offsets[r]; i < c.offsets[r + 1]; ++i)
                items << QString::fromStdString(c.ints.text(i));
            parts << "[" + items.join(',') + "]";
        }
    }
    return parts.join(' ');
}

}  // namespace

void TestParquetFiles::built_files()
{
    QFETCH(Bytes, file);
    QFETCH(QString, expected);
    try {
        const Table t = read_buffer(file);
        QCOMPARE(t.columns.size(), size_t(1));
        QCOMPARE(render(t.columns[0], t.num_rows), expected);
    } catch (const Error& e) {
        QFAIL(e.what());
    }
}

void TestParquetFiles::hostile_files_data()
{
    QTest::addColumn<Bytes>("file");
    // A part of the error text, which ties a row to the check that must refuse it and not just to
    // any failure.
    QTest::addColumn<QString>("message");
    using meta::Repetition;
    const auto u8 = leaf("n", kInt32, Repetition::Required, 8, false);

    // Eight bytes of page describe 2^31 - 1 values: the memory cap must stop it before any
    // allocation.
    Bytes bomb = {0};  // bit width 0
    // The five bytes are the varint 0xfffffffe. Its low bit 0 marks a repeated run and the rest is
    // the count, 2^31 - 1. At bit width 0 the repeated value takes no bytes at all.
    // hostile_files() passes no limits, so the default cap has to catch this.
    bomb.push_back(0xfe);
    bomb.push_back(0xff);
    bomb.push_back(0xff);
    bomb.push_back(0xff);
    bomb.push_back(0x0f);
    QTest::newRow("a few bytes claiming 2^31 values")
        << build_file({u8}, kInt32, {"n"}, INT32_MAX, meta::kZstd,
                      {dictionary_page(plain_i32({1}), 1, meta::kPlain, meta::kZstd),
                       data_page(bomb, INT32_MAX, meta::kRleDictionary, meta::kZstd)})
        << "memory";
    // Bit width 1, then a run of 4 repeats of index 1, where the dictionary has an entry for index
    // 0 alone.
    QTest::newRow("dictionary index past the dictionary")
        << build_file({u8}, kInt32, {"n"}, 2, meta::kZstd,
                      {dictionary_page(plain_i32({1}), 1, meta::kPlain, meta::kZstd),
                       data_page({1, 4 << 1, 1}, 2, meta::kRleDictionary, meta::kZstd)})
        << "dictionary index out of range";
    // Eight bit-packed groups of 2-bit indices, read a word a group: one index of 3 in the second
    // group points past the three entries.
    Bytes packed = {2, 8 << 1 | 1};
    packed.resize(packed.size() + 16, 0);
    // Two header bytes and the two bytes of the first group come before this one, so its low two
    // bits are value 8.
    packed[2 + 2] = 3;
    QTest::newRow("bit-packed index past the dictionary")
        << build_file({u8}, kInt32, {"n"}, 64, meta::kZstd,
                      {dictionary_page(plain_i32({1, 2, 3}), 3, meta::kPlain, meta::kZstd),
                       data_page(packed, 64, meta::kRleDictionary, meta::kZstd)})
        << "dictionary index out of range";
    // Indices two at a time: a bad one first or second in its pair, in the groups read two at a
    // time (the first two of 40 values) or in the values after them, in an integer or a text
    // column.
    meta::SchemaElement text = leaf("s", kByteArray, Repetition::Required);
    text.converted_type = meta::kUtf8;
    // Value 0 comes first in its pair and value 9 second, both within the first 16 values; value
    // 33 lies beyond them.
    for (size_t bad_at : {size_t(0), size_t(9), size_t(33)}) {
        std::vector<uint32_t> at(40, 1);
        at[bad_at] = 3;
        QTest::addRow("index past a one-byte dictionary, value %zu of 40", bad_at)
            << build_file({u8}, kInt32, {"n"}, 40, meta::kZstd,
                          {dictionary_page(plain_i32({1, 2, 3}), 3, meta::kPlain, meta::kZstd),
                           data_page(packed_indices(at, 2), 40, meta::kRleDictionary, meta::kZstd)})
            << "dictionary index out of range";
        QTest::addRow("index past a one-byte text dictionary, value %zu of 40", bad_at)
            << build_file(
                   {text}, kByteArray, {"s"}, 40, meta::kZstd,
                   {dictionary_page(plain_strings({"A", "B", "C"}), 3, meta::kPlain, meta::kZstd),
                    data_page(packed_indices(at, 2), 40, meta::kRleDictionary, meta::kZstd)})
            << "dictionary index out of range";
    }
    // A run of one index, 0: even the lowest index is out of range when there are no entries.
    QTest::newRow("index into an empty dictionary")
        << build_file({u8}, kInt32, {"n"}, 1, meta::kZstd,
                      {dictionary_page({}, 0, meta::kPlain, meta::kZstd),
                       data_page({1, 1 << 1, 0}, 1, meta::kRleDictionary, meta::kZstd)})
        << "dictionary index out of range";
    // 300 fits the physical INT32 but not the annotated 8 bits, whose largest value is 255. The
    // next two rows bring the same value in by other encodings, each of which must check the range
    // too.
    QTest::newRow("300 in an unsigned 8-bit column")
        << build_file({u8}, kInt32, {"n"}, 1, meta::kZstd,
                      {data_page(plain_i32({300}), 1, meta::kPlain, meta::kZstd)})
        << "value 300 is out of range";
    // Block of 128 values in 4 miniblocks, 1 value, first value zigzag(300) = 600 as a varint.
    QTest::newRow("300 delta-encoded in an unsigned 8-bit column") << build_file(
        {u8}, kInt32, {"n"}, 1, meta::kZstd,
        {data_page({0x80, 0x01, 0x04, 0x01, 0xd8, 0x04}, 1, meta::kDeltaBinaryPacked, meta::kZstd)})
                                                                   << "value 300 is out of range";
    QTest::newRow("300 in an unsigned 8-bit column's dictionary")
        << build_file({u8}, kInt32, {"n"}, 1, meta::kZstd,
                      {dictionary_page(plain_i32({300}), 1, meta::kPlain, meta::kZstd),
                       data_page({1, 1 << 1, 0}, 1, meta::kRleDictionary, meta::kZstd)})
        << "value 300 is out of range";
    // The page header, the chunk and the row group all say 3, so the shortage shows up when the
    // eight bytes of values run out.
    QTest::newRow("fewer values than rows")
        << build_file({u8}, kInt32, {"n"}, 3, meta::kZstd,
                      {data_page(plain_i32({1, 2}), 3, meta::kPlain, meta::kZstd)})
        << "fewer values";
    // Here page and chunk agree on 2, and the row group alone claims 9.
    QTest::newRow("row group claims more rows than the pages hold")
        << build_file({u8}, kInt32, {"n"}, 9, meta::kZstd,
                      {data_page(plain_i32({1, 2}), 2, meta::kPlain, meta::kZstd)})
        << "holds 2 rows, its row group says 9";
    // 0xc3 opens a two-byte UTF-8 sequence, but 0x28 is not a continuation byte. The length is
    // right, which leaves the encoding as the one thing to refuse.
    Bytes bad_text;
    put_u32(bad_text, 2);
    bad_text.push_back(0xc3);
    bad_text.push_back(0x28);
    QTest::newRow("invalid UTF-8")
        << build_file({text}, kByteArray, {"s"}, 1, meta::kZstd,
                      {data_page(bad_text, 1, meta::kPlain, meta::kZstd)})
        << "not valid UTF-8";
    Page lying = data_page(plain_i32({1}), 1, meta::kPlain, meta::kZstd);
    // Changed after compression, so the body still unpacks to its real 4 bytes.
    lying.header.uncompressed_page_size = 1000;
    QTest::newRow("page decompresses to another size")
        << build_file({u8}, kInt32, {"n"}, 1, meta::kZstd, {lying}) << "header says 1000";
    // Dates and doubles are carried; a time of day (TIME, logical type 7) is not.
    meta::SchemaElement time = leaf("d", kInt32, Repetition::Required);
    time.logical_type = meta::LogicalType{7, 0, false};
    QTest::newRow("a time-of-day column")
        << build_file({time}, kInt32, {"d"}, 1, meta::kZstd,
                      {data_page(plain_i32({1}), 1, meta::kPlain, meta::kZstd)})
        << "column 'd': integer annotation";
    QTest::newRow("chunk path differs from the schema")
        << build_file({u8}, kInt32, {"m"}, 1, meta::kZstd,
                      {data_page(plain_i32({1}), 1, meta::kPlain, meta::kZstd)})
        << "path does not match";

    // Footers whose counts and nesting lie.
    const Bytes good = write_buffer(draw_fixture::make_table(3));
    // Wraps the bytes with correct magic and a correct length, so the reader gets as far as
    // decoding the footer itself.
    auto with_footer = [](Bytes footer) {
        Bytes f = {'P', 'A', 'R', '1'};
        f.insert(f.end(), footer.begin(), footer.end());
        put_u32(f, static_cast<uint32_t>(footer.size()));
        f.insert(f.end(), {'P', 'A', 'R', '1'});
        return f;
    };
    // Unknown fields (id 15) are skipped, so these reach the skipping code.
    Bytes deep(200, 0xfc);  // a struct field holding a struct field, 200 deep
    QTest::newRow("footer nested too deeply") << with_footer(deep) << "nested too deeply";
    // A list field whose size does not fit in its own header byte and follows as a varint:
    // 33554431 elements, with no byte left for them.
    QTest::newRow("footer list longer than the footer")
        << with_footer({0xf9, 0xfc, 0xff, 0xff, 0xff, 0x0f}) << "runs past the end";
    // A string field that claims 65535 bytes and has one.
    QTest::newRow("footer string longer than the footer")
        << with_footer({0xf8, 0xff, 0xff, 0x03, 'a'}) << "string length";
    Bytes long_footer = good;
    const uint32_t huge = 0x7fffffff;
    // The last eight bytes of a file are the footer length and the magic, so this overwrites just
    // the length.
    std::memcpy(long_footer.data() + long_footer.size() - 8, &huge, 4);
    QTest::newRow("footer length past the start") << long_footer << "footer length";
    // At 13 bytes this is long enough to get past the "too short" error of the next row and fail
    // on the magic.
    QTest::newRow("not Parquet") << Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w',
                                          'o', 'r', 'l', 'd', '!', '!'}
                                 << "magic";
    QTest::newRow("empty") << Bytes{} << "too short";
}

void TestParquetFiles::hostile_files()
{
    QFETCH(Bytes, file);
    QFETCH(QString, message);
    try {
        read_buffer(file);
        // QFAIL records the failure and returns without throwing, so the handler below does not
        // swallow it. An exception of another type is not caught here and fails the test.
        QFAIL("the reader accepted the file");
    } catch (const Error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
    }
}

void TestParquetFiles::damaged_files_data()
{
    QTest::addColumn<Bytes>("file");
    QTest::newRow("ours") << write_buffer(draw_fixture::make_table(12, true));
    QTest::newRow("polars") << load(kCorpus + "polars_dictionary_zstd.parquet");
    QTest::newRow("duckdb") << load(kCorpus + "duckdb_nulls_snappy.parquet");
    QTest::newRow("duckdb delta") << load(kCorpus + "duckdb_nulls_delta.parquet");
}

// Every truncation fails with an Error; every single flipped bit gives an Error or a table.
void TestParquetFiles::damaged_files()
{
    QFETCH(Bytes, file);
    // A corpus file that did not load would be empty, and both loops below would pass without a
    // single read.
    QVERIFY(file.size() > 100);
    // Stops one short of the full size, as the whole file is valid and would be accepted.
    for (size_t len = 0; len < file.size(); ++len) {
        try {
            read_buffer({file.data(), len});
            QFAIL(qPrintable(QString("a file cut to %1 bytes was accepted").arg(len)));
        } catch (const Error&) {
        }
    }
    ReadLimits limits;
    // 64 MiB. A flipped bit can turn a count or a size into a huge one, and the reader runs once
    // for every bit of the file.
    limits.max_memory = 64 << 20;
    for (size_t bit = 0; bit < file.size() * 8; ++bit) {
        Bytes damaged = file;
        // Bit 13, for example, is bit 5 of byte 1, so the mask is 0x20.
        damaged[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        try {
            // The result is dropped on purpose: a flipped bit may just change a value, so a table
            // is as good an outcome as an Error. What must not happen is a crash or another
            // exception.
            read_buffer(damaged, limits);
        } catch (const Error&) {
        }
    }
}

void TestParquetFiles::corpus_replays_data()
{
    QTest::addColumn<QString>("file");
    const QStringList files = QDir(kCorpus).entryList(QDir::Files, QDir::Name);
    // Without this check an empty folder would give no rows to replay, and nothing would be
    // tested.
    QVERIFY(!files.isEmpty());
    for (const QString& f : files)
        QTest::newRow(qPrintable(f)) << f;
}

// The fuzzer's seeds and any inputs that once crashed it: each must give a table or an Error.
void TestParquetFiles::corpus_replays()
{
    QFETCH(QString, file);
    ReadLimits limits;
    limits.max_memory = 64 << 20;
    try {
        read_buffer(load(kCorpus + file), limits);
    } catch (const Error&) {
    }
}

void TestParquetFiles::read_file_reports_unreadable_paths_data()
{
    QTest::addColumn<QString>("name");  // in a scratch folder holding "folder" and "empty.parquet"
    // %1 is replaced by the full path, which is not known until the scratch folder exists.
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "no-such-file.parquet"
                                  << "cannot open '%1'";
    QTest::newRow("a folder") << "folder"
                              << "cannot read '%1': it is a directory";
    QTest::newRow("through a regular file") << "empty.parquet/x.parquet"
                                            << "cannot open '%1'";
    QTest::newRow("empty file") << "empty.parquet"
                                << "too short";
}

void TestParquetFiles::read_file_reports_unreadable_paths()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    // The temporary stream creates the file and closes it at the end of the statement, leaving it
    // with no bytes.
    std::ofstream(dir.filePath("empty.parquet").toStdString(), std::ios::binary);
    const QString path = dir.filePath(name);
    try {
        read_file(path.toStdString());
        QFAIL("the path was read");
    } catch (const Error& e) {
        // Calling arg() on a text without a place marker would draw a warning from Qt, so such
        // messages are used as they are.
        const QString expected = message.contains("%1") ? message.arg(path) : message;
        QVERIFY2(QString(e.what()).contains(expected), e.what());
    }
}

void TestParquetFiles::read_file_agrees_with_read_buffer_data()
{
    QTest::addColumn<Bytes>("file");
    QTest::newRow("draws") << write_buffer(draw_fixture::make_table(4));
    QTest::newRow("draws with nulls") << write_buffer(draw_fixture::make_table(6, true));
}

// A file read from disk, column chunk by column chunk, gives what the same bytes in memory give:
// the same table, or the same error, whole, cut short anywhere, or with a bit flipped.
void TestParquetFiles::read_file_agrees_with_read_buffer()
{
    QFETCH(Bytes, file);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.filePath("file.parquet").toStdString();
    ReadLimits limits;
    limits.max_memory = 64 << 20;
    // Reduces a read to one string, either the row count with every column's name and values or
    // the error text, so tables and errors are compared in the same way. The return type is
    // spelled out because the two branches return different types.
    const auto outcome = [&](auto read) -> std::string {
        try {
            const Table t = read();
            std::string rows = "rows " + std::to_string(t.num_rows);
            for (const Column& c : t.columns)
                rows += " " + c.name + " " + render(c, t.num_rows).toStdString();
            return rows;
        } catch (const Error& e) {
            return e.what();
        }
    };
    const auto agree = [&](const Bytes& bytes) {
        // The stream is a temporary, so it is flushed and closed before read_file() opens the
        // path. Truncating keeps the tail of an earlier, longer file from staying behind.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        const std::string from_disk = outcome([&] { return read_file(path, limits); });
        const std::string in_memory = outcome([&] { return read_buffer(bytes, limits); });
        // A failed QCOMPARE returns from this lambda and not from the test, which is why the loops
        // below ask currentTestFailed() after each call.
        QCOMPARE(QString::fromStdString(from_disk), QString::fromStdString(in_memory));
    };
    agree(file);
    // Every seventh length, as each step writes a file and reads it twice. It starts at 0, so the
    // empty file is covered.
    for (size_t len = 0; len < file.size(); len += 7) {
        agree(Bytes(file.begin(), file.begin() + std::ptrdiff_t(len)));
        if (QTest::currentTestFailed())
            return;
    }
    // 5 and 8 have no common factor, so the flips pass through all eight bit positions, 0 5 2 7 4
    // 1 6 3, in every 40 bits.
    for (size_t bit = 0; bit < file.size() * 8; bit += 5) {
        Bytes damaged = file;
        damaged[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        agree(damaged);
        if (QTest::currentTestFailed())
            return;
    }
}

// Runs with a QCoreApplication and so needs no display.
QTEST_GUILESS_MAIN(TestParquetFiles)
#include "tst_parquet_files.moc"
