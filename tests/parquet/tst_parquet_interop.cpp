// Checks against real peers: files written by polars and DuckDB read by our reader, and files
// written by our writer read by polars, DuckDB and hyparquet, every value compared. The peers run
// under node from tools/ (installed by scripts/install-deps.sh).
#include <QtTest>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "parquet/file_metadata.h"
#include "parquet/reader.h"
#include "parquet/writer.h"
#include "support/draw_fixture.h"
#include "support/node_tools.h"
#include "support/page_walk.h"

using namespace parquet;

namespace {

// Set before main runs, so it holds no test state; initTestCase looks under it for the packages
// the peer scripts need.
const QString kTools = node_tools::tools_dir();

// Turns one cell into the JSON form that read_peer.mjs is expected to report. Integers pass
// through double, which is exact up to 2^53; the columns compared here are at most 32 bits wide,
// so no digit is lost.
QJsonValue json_value(const Column& c, uint64_t r)
{
    // An empty validity vector means no row is null, so emptiness has to be tested before
    // indexing.
    if (!c.valid.empty() && !c.valid[r])
        return QJsonValue::Null;
    switch (c.type.kind) {
    case ColumnKind::Integer:
        return QJsonValue(c.ints.value_as<double>(r));
    case ColumnKind::String:
        // Row r owns the bytes from offsets[r] up to, but not including, offsets[r + 1]. With
        // offsets {0, 2, 3}, row 1 is the single byte at position 2.
        return QString::fromStdString(
            c.chars.substr(c.offsets[r], c.offsets[r + 1] - c.offsets[r]));
    case ColumnKind::IntegerList: {
        QJsonArray items;
        // For lists the offsets count elements, not bytes. The index i runs over the whole column,
        // and element_valid is indexed the same way, not from the start of the row.
        for (uint64_t i = c.offsets[r]; i < c.offsets[r + 1]; ++i)
            items.append(!c.element_valid.empty() && !c.element_valid[i]
                             ? QJsonValue::Null
                             : QJsonValue(c.ints.value_as<double>(i)));
        return items;
    }
    }
    // A kind without a case above ends as JSON null.
    return {};
}

}  // namespace

// Two data-driven tests, one for each direction. Qt runs each test once for each row of its _data
// function. Both take their table from draw_fixture::make_table, so the expected values never come
// from the file under test.
class TestParquetInterop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void peers_write_we_read_data();
    void peers_write_we_read();
    void we_write_peers_read_data();
    void we_write_peers_read();

private:
    QTemporaryDir _scratch;  // the files passed between the tools
};

// Qt runs this before the tests and skips them all if it fails, so a missing package gives one
// clear message instead of a failure in each case.
void TestParquetInterop::initTestCase()
{
    QVERIFY(_scratch.isValid());
    QVERIFY2(QFileInfo::exists(kTools + "/node_modules/nodejs-polars")
                 && QFileInfo::exists(kTools + "/node_modules/@duckdb/node-api")
                 && QFileInfo::exists(kTools + "/node_modules/hyparquet"),
             "the npm test tools are missing: run scripts/install-deps.sh (npm ci in tools/)");
}

// The row count and options go to write_peer.mjs as they stand. with_nulls has to agree with the
// --nulls option, because it decides the table the result is compared with.
void TestParquetInterop::peers_write_we_read_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("with_nulls");
    QTest::addColumn<QString>("layout");  // what the file must be shown to use: "", large, delta

    for (const char* tool : {"polars", "duckdb"}) {
        QTest::addRow("%s, small with nulls", tool)
            << tool << 25 << QStringList{"--nulls"} << true << "";
        QTest::addRow("%s, small, snappy", tool)
            << tool << 25 << QStringList{"--compression", "snappy"} << false << "";
        QTest::addRow("%s, empty", tool) << tool << 0 << QStringList{} << false << "";
    }
    // Given no row group size, polars is held to several data pages in one chunk; DuckDB below is
    // held to three row groups.
    QTest::newRow("polars, 300000 rows") << "polars" << 300000 << QStringList{} << false << "large";
    QTest::newRow("duckdb, 300000 rows")
        << "duckdb" << 300000 << QStringList{"--row-group-size", "100000"} << false << "large";
    QTest::newRow("duckdb, 300000 rows, delta encodings")
        << "duckdb" << 300000
        << QStringList{"--row-group-size", "100000", "--v2", "--nulls", "--no-dictionary"} << true
        << "delta";
    // At 1000 rows the whole table fits one row group, and without nulls the delta pages hold a
    // value for each row.
    QTest::newRow("duckdb, 1000 rows, delta encodings, no nulls")
        << "duckdb" << 1000 << QStringList{"--v2", "--no-dictionary"} << false << "delta";
}

// Has the peer write a file, checks from its pages that it has the intended layout, then reads it
// and compares it with the fixture table of the same size.
void TestParquetInterop::peers_write_we_read()
{
    QFETCH(QString, tool);
    QFETCH(int, rows);
    QFETCH(QStringList, options);
    QFETCH(bool, with_nulls);
    QFETCH(QString, layout);

    // The name depends only on the tool, so later cases for that tool reuse the path.
    const QString path = _scratch.filePath(tool + "-peer.parquet");
    const QString error = node_tools::run_node_tool(
        "write_peer.mjs",
        QStringList{"--tool", tool, "--rows", QString::number(rows), "--out", path} + options);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    std::ifstream f(path.toStdString(), std::ios::binary);
    // istreambuf_iterator takes raw bytes; a formatted istream_iterator would skip those that look
    // like white space. The empty braces are the end iterator.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    // The file must really use what this case is meant to cover.
    if (layout == "large") {
        const page_walk::Summary s = page_walk::summarize(bytes);
        QVERIFY(s.page_types.count(meta::kDictionaryPage));
        QVERIFY(s.max_data_pages_per_chunk >= 2 || s.row_groups >= 2);
        if (tool == "duckdb")
            QCOMPARE(s.row_groups, size_t(3));
        if (tool == "polars")
            QVERIFY(s.max_data_pages_per_chunk >= 2);
    } else if (layout == "delta") {
        const page_walk::Summary s = page_walk::summarize(bytes);
        QVERIFY(!s.page_types.count(meta::kDictionaryPage));
        // Rounds up: 300000 rows give 3 groups, and 1000 rows give 100999 / 100000 = 1.
        QCOMPARE(s.row_groups, size_t((rows + 99999) / 100000));
        const std::set<int32_t> delta_integers{meta::kDeltaBinaryPacked};
        const std::set<int32_t> delta_strings{meta::kDeltaLengthByteArray, meta::kDeltaByteArray};
        // One entry for each column of the draw table, the same eleven that the type lists further
        // down name.
        QCOMPARE(s.column_value_encodings.size(), size_t(11));
        for (const auto& [column, encodings] : s.column_value_encodings) {
            QStringList codes;
            for (int32_t e : encodings)
                codes << QString::number(e);
            const QString what = QStringLiteral("column %1 uses the encodings {%2}")
                                     .arg(QString::fromStdString(column), codes.join(u','));
            // Must come before the subset test: an empty set is included in any other, so a column
            // with no recorded encoding would pass.
            QVERIFY2(!encodings.empty(), qPrintable(what));
            if (column == "ball_set") {
                // Strings may use either delta encoding or both. std::includes needs sorted
                // ranges, which std::set provides.
                QVERIFY2(std::includes(delta_strings.begin(), delta_strings.end(),
                                       encodings.begin(), encodings.end()),
                         qPrintable(what));
            } else {
                QVERIFY2(encodings == delta_integers, qPrintable(what));
            }
        }
    }
    // Declared outside the try block so that the comparison below can use it.
    Table t;
    try {
        t = read_buffer(bytes);
    } catch (const Error& e) {
        QFAIL(e.what());
    }
    QCOMPARE(t.num_rows, uint64_t(rows));
    // The result is empty when the tables agree; otherwise it holds text that describes the first
    // difference.
    const auto diff =
        draw_fixture::first_difference(t, draw_fixture::make_table(t.num_rows, with_nulls));
    QVERIFY2(!diff, diff ? diff->c_str() : "");
}

void TestParquetInterop::we_write_peers_read_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("with_nulls");
    QTest::addColumn<QStringList>("types");

    // Each list gives the column types in table order, spelled as that peer reports them: one
    // 32-bit integer, seven 8-bit ones, a string and two lists of 8-bit integers.
    const QStringList polars = {"UInt32", "UInt8", "UInt8",  "UInt8",       "UInt8",      "UInt8",
                                "UInt8",  "UInt8", "String", "List(UInt8)", "List(UInt8)"};
    const QStringList duckdb = {"UINTEGER", "UTINYINT",   "UTINYINT",  "UTINYINT",
                                "UTINYINT", "UTINYINT",   "UTINYINT",  "UTINYINT",
                                "VARCHAR",  "UTINYINT[]", "UTINYINT[]"};
    QStringList hyparquet = {"INT32/INT(32,false)"};
    for (int i = 0; i < 7; ++i)
        hyparquet << "INT32/INT(8,false)";
    hyparquet << "BYTE_ARRAY/STRING"
              << "LIST:INT32/INT(8,false)"
              << "LIST:INT32/INT(8,false)";

    const std::pair<const char*, QStringList> tools[] = {
        {"polars", polars}, {"duckdb", duckdb}, {"hyparquet", hyparquet}};
    for (const auto& [tool, types] : tools) {
        QTest::addRow("%s, edge values", tool) << tool << 12 << false << types;
        QTest::addRow("%s, nulls", tool) << tool << 40 << true << types;
        QTest::addRow("%s, no rows", tool) << tool << 0 << false << types;
        // With the 12000-row groups set in the test, 30000 rows make three groups of 12000, 12000
        // and 6000.
        QTest::addRow("%s, several row groups and pages", tool) << tool << 30000 << false << types;
    }
}

// Writes the fixture table, has the peer dump names, types and rows as JSON, and compares them in
// that order, so a wrong schema is reported before any value.
void TestParquetInterop::we_write_peers_read()
{
    QFETCH(QString, tool);
    QFETCH(int, rows);
    QFETCH(bool, with_nulls);
    QFETCH(QStringList, types);

    const Table table = draw_fixture::make_table(rows, with_nulls);
    const QString path = _scratch.filePath(tool + "-ours.parquet");
    const QString out = _scratch.filePath(tool + "-ours.json");
    // Small pages and row groups so that the peers meet several of each.
    write_file(path.toStdString(), table, WriteOptions{12000, 4000, 3});
    const QString error =
        node_tools::run_node_tool("read_peer.mjs", {"--tool", tool, "--file", path, "--out", out});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Text that is not valid JSON gives an empty object here, which then fails the comparison of
    // names.
    const QJsonObject result = QJsonDocument::fromJson(f.readAll()).object();

    QStringList names;
    for (const char* n : draw_fixture::kNames)
        names << n;
    QCOMPARE(result["names"].toVariant().toStringList(), names);
    QCOMPARE(result["types"].toVariant().toStringList(), types);
    const QJsonArray got = result["rows"].toArray();
    // Comes before the loop, which indexes got by row. With no rows, the names, types and this
    // count are the whole test.
    QCOMPARE(got.size(), rows);
    for (int r = 0; r < rows; ++r) {
        QJsonArray want;
        for (const Column& c : table.columns)
            want.append(json_value(c, static_cast<uint64_t>(r)));
        // The row is compared as a whole array, so column order counts too. The first mismatch
        // ends the test.
        if (got[r].toArray() != want)
            QFAIL(qPrintable(
                QString("row %1: got %2, expected %3")
                    .arg(r)
                    .arg(QString::fromUtf8(
                             QJsonDocument(got[r].toArray()).toJson(QJsonDocument::Compact)),
                         QString::fromUtf8(QJsonDocument(want).toJson(QJsonDocument::Compact)))));
    }
}

// Runs under QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestParquetInterop)
#include "tst_parquet_interop.moc"
