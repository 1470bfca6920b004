/*
 * Tests that CSV files of draws are read into records whatever their accepted layout or encoding,
 * that bad rows are skipped with a line number and a reason, and that unusable files are refused
 * with a definite kind of error. Most tests hand bytes straight to the parser; those on file
 * failures, the round trip and polars go through a file on disk. Expected draws are written as
 * short texts and compared as records. The merge tests then put parsed records into a stored table
 * and count what changed, and the last test replays the fuzzer's files.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include "csv_import_fuzz_checks.h"
#include "draws/csv_file.h"
#include "draws/csv_import.h"
#include "support/draw_generator.h"
#include "support/file_bytes.h"
#include "support/node_tools.h"
#include "support/results_page.h"

namespace {

// Built from the source folder given at compile time, so the corpus is found whatever the working
// folder is.
const QString kCorpusDir = QStringLiteral(ORVINDA_SOURCE_DIR "/tests/draws/corpus_csv_import/");
// Holds neither a byte-order mark nor a line end; the tests add what they need, such as an extra
// column.
const QString kExportHeader = QStringLiteral(
    "times,first_num,second_num,third_num,fourth_num,fifth_num,sixth_num,bonus_num,ball_set");

// The three draws every layout below describes.
const QStringList kThreeDraws = {"1 2 8 10 13 27 30 39 A", "2 9 16 21 26 31 43 27 B",
                                 "1234 5 12 19 28 33 41 7 C"};

QByteArray encoded(const QString& text, const QString& encoding)
{
    if (encoding == "UTF-8")
        return text.toUtf8();
    if (encoding == "UTF-8 with BOM")
        return "\xEF\xBB\xBF" + text.toUtf8();
    QStringEncoder encoder("CP932");
    // Storing the result as a QByteArray carries out the conversion, which Qt otherwise puts off.
    // Only after that does hasError() tell whether a character could not be encoded; empty bytes
    // then signal the failure to the caller.
    const QByteArray bytes = encoder.encode(text);
    return encoder.hasError() ? QByteArray() : bytes;
}

QStringList reported(const csv_import::Imported& imported)
{
    // Turns the reported rows into "line: reason" texts. The list may be shorter than the number
    // of skipped rows, which is why the tests check skipped_count separately.
    QStringList out;
    for (const csv_import::SkippedRow& row : imported.first_skipped)
        out << QStringLiteral("%1: %2").arg(row.line).arg(row.reason);
    return out;
}

}  // namespace

class TestCsvImport : public QObject {
    Q_OBJECT

private slots:
    void layouts_and_encodings_data();
    void layouts_and_encodings();
    void bad_rows_data();
    void bad_rows();
    void refused_data();
    void refused();
    void file_failures_data();
    void file_failures();
    void round_trip_of_the_export();
    void polars_file();
    void merge_replaces_stored_draws_data();
    void merge_replaces_stored_draws();
    void corpus_replays_data();
    void corpus_replays();

private:
    // Shared by the tests of this class and not renewed between them, so each file put into it
    // needs a name of its own.
    QTemporaryDir _dir;
};

void TestCsvImport::layouts_and_encodings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoding");

    // The layout the program writes itself, with ASCII names and line feeds.
    const QString exported = kExportHeader
                             + "\n1,2,8,10,13,27,30,39,A\n2,9,16,21,26,31,43,27,B\n"
                               "1234,5,12,19,28,33,41,7,C\n";
    // As results sites give it: draw numbers as 第…回, a date, prize columns with quoted amounts,
    // full-width digits and letters, blanks around a cell, a note spanning two lines, CR LF.
    const QString japanese = QStringLiteral(
        "開催回,日付,第1数字,第2数字,第3数字,第4数字,第5数字,第6数字,ボーナス数字,1等口数,"
        "1等賞金,キャリーオーバー,セット球,備考\r\n"
        "第1回,2000/10/05,02,８,10,13,27,30,39,0,\"0\",4000000,Ａ,\"メモ, "
        "\"\"引用\"\"\r\n二行目\"\r\n"
        "第2回,2000/10/12, 9 ,16,21,26,31,43,２７,1,\"200,000,000\",0,ｂ,\r\n"
        "第 1234 回,2017/12/28,5,12,19,28,33,41,7,2,\"600,000,000\",0,c,\r\n");
    // The other names of the Japanese layout, in another order, without a final line end.
    const QString shuffled = QStringLiteral(
        "セット球,BONUS数字,本数字6,本数字5,本数字4,本数字3,本数字2,本数字1,回号\n"
        "A,39,30,27,13,10,8,2,1\nB,27,43,31,26,21,16,9,2\nC,7,41,33,28,19,12,5,1234");
    // Also gives the ball sets in lower case, which must come out as capitals.
    const QString other_draw_names = QStringLiteral(
        "抽選回,第1数字,第2数字,第3数字,第4数字,第5数字,第6数字,ＢＯＮＵＳ数字,セット球\n"
        "1,2,8,10,13,27,30,39,a\n2,9,16,21,26,31,43,27,b\n1234,5,12,19,28,33,41,7,c\n");
    // Four layouts in three encodings make twelve rows, and each has to give the same three draws.
    for (const QString encoding : {"UTF-8", "UTF-8 with BOM", "CP932"}) {
        QTest::addRow("export, %s", qPrintable(encoding)) << exported << encoding;
        QTest::addRow("Japanese with extra columns, %s", qPrintable(encoding))
            << japanese << encoding;
        QTest::addRow("shuffled, %s", qPrintable(encoding)) << shuffled << encoding;
        QTest::addRow("抽選回 and ＢＯＮＵＳ数字, %s", qPrintable(encoding))
            << other_draw_names << encoding;
    }
}

void TestCsvImport::layouts_and_encodings()
{
    QFETCH(QString, text);
    QFETCH(QString, encoding);
    const QByteArray bytes = encoded(text, encoding);
    // Empty bytes mean that the text could not be encoded, which is a fault of the test data and
    // not of the parser.
    QVERIFY(!bytes.isEmpty());
    const auto imported = csv_import::parse(bytes);
    QVERIFY2(imported, qPrintable(imported.error().detail));
    // Compared before the count, so that a failure shows which line was skipped and why.
    QCOMPARE(reported(*imported), QStringList());
    QCOMPARE(imported->skipped_count, 0);
    QCOMPARE(imported->records, records_from_text(kThreeDraws));
}

void TestCsvImport::bad_rows_data()
{
    // The file is the export's header with a note column, then `body`.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QStringList>("report");  // "line: reason"

    const QString good1 = "1,2,8,10,13,27,30,39,A,\n";
    const QString good3 = "3,5,12,19,28,33,41,7,C,\n";
    const QStringList both = {"1 2 8 10 13 27 30 39 A", "3 5 12 19 28 33 41 7 C"};
    const auto row = [&](const QString& bad, const QString& reason) {
        return QVariantList{good1 + bad + "\n" + good3, QStringList{"3: " + reason}};
    };
    const struct {
        const char* name;
        QString bad;
        QString reason;
    } cases[] = {
        {"a number 0", "2,0,8,10,13,27,30,39,A,",
         "the first number '0' is not a whole number from 1 to 43"},
        {"a bonus 44", "2,1,8,10,13,27,30,44,A,",
         "the bonus number '44' is not a whole number from 1 to 43"},
        {"a missing cell", "2,1,8,10,13,27,30,39", "no cell for the ball set"},
        {"a ball set K", "2,1,8,10,13,27,30,39,K,", "the ball set 'K' is not a letter from A to J"},
        {"a ball set of two letters", "2,1,8,10,13,27,30,39,AB,",
         "the ball set 'AB' is not a letter from A to J"},
        {"a draw number abc", "abc,1,8,10,13,27,30,39,A,",
         "the draw number 'abc' is not a whole number from 0 to 4294967295"},
        {"a draw number beyond 32 bits", "4294967296,1,8,10,13,27,30,39,A,",
         "the draw number '4294967296' is not a whole number from 0 to 4294967295"},
    };
    // One row per case: both good draws are kept and exactly one row is skipped.
    for (const auto& c : cases) {
        const QVariantList r = row(c.bad, c.reason);
        QTest::newRow(c.name) << r[0].toString() << both << 1 << r[1].toStringList();
    }
    QTest::newRow("an empty line at the end: passed over, not counted")
        << good1 + good3 + "\n"
        << both << 0 << QStringList();
    // Lines without content are neither draws nor faults, so the skipped count stays 0.
    QTest::newRow("blank lines and a row of empty cells between rows: passed over")
        << good1 + "\r\n  \n,,,,,,,,,\n" + good3 << both << 0 << QStringList();
    QTest::newRow("a note over two lines: later lines keep their numbers")
        << "1,2,8,10,13,27,30,39,A,\"one\ntwo\"\n2,1,8,10,13,27,30,39,K,\n" + good3 << both << 1
        << QStringList{"4: the ball set 'K' is not a letter from A to J"};
    // The open quote swallows the good row that follows, so only the first draw is kept, and the
    // report names the line where the broken row starts.
    QTest::newRow("a quote never closed: the rest of the file is one bad row")
        << good1 + "2,1,8,10,13,27,30,39,A,\"open\n" + good3
        << QStringList{"1 2 8 10 13 27 30 39 A"} << 1
        << QStringList{"3: a quoted field is not closed"};
    // Parsing does not look for repeated draw numbers; both records come out in file order, and
    // the choice is left to the merge.
    QTest::newRow("the last row of a draw number wins when merged; both are kept here")
        << good1 + "1,9,16,21,26,31,43,27,B,\n"
        << QStringList{"1 2 8 10 13 27 30 39 A", "1 9 16 21 26 31 43 27 B"} << 0 << QStringList();
    QString seven_bad;
    QStringList first_five;
    for (int i = 0; i < 7; ++i) {
        seven_bad += QStringLiteral("%1,1,2,3,4,5,6,7,X,\n").arg(10 + i);
        if (i < 5)
            first_five
                << QStringLiteral("%1: the ball set 'X' is not a letter from A to J").arg(i + 3);
    }
    QTest::newRow("seven bad rows: five reported, all counted")
        << good1 + seven_bad + good3 << both << 7 << first_five;
}

void TestCsvImport::bad_rows()
{
    QFETCH(QString, body);
    QFETCH(QStringList, kept);
    QFETCH(int, skipped);
    QFETCH(QStringList, report);
    // The added memo column is unknown to the parser and must be ignored, whether its cell is
    // empty, filled or absent.
    const auto imported = csv_import::parse((kExportHeader + ",memo\n" + body).toUtf8());
    QVERIFY2(imported, qPrintable(imported.error().detail));
    QCOMPARE(imported->records, records_from_text(kept));
    QCOMPARE(imported->skipped_count, skipped);
    QCOMPARE(reported(*imported), report);

    // The report for people: one line per reported row, one for the rest.
    const QStringList lines = csv_import::skipped_report("in.csv", *imported);
    // With seven bad rows this gives six lines: five with reasons and a last one saying that 2
    // more rows were skipped.
    QCOMPARE(lines.size(), report.size() + (skipped > report.size() ? 1 : 0));
    if (!report.isEmpty())
        QCOMPARE(lines.first(), "'in.csv' line " + report.first().replace(": ", " skipped: "));
    if (skipped > report.size())
        QCOMPARE(lines.last(),
                 QStringLiteral("'in.csv': %1 more rows skipped").arg(skipped - report.size()));
}

void TestCsvImport::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ErrorKind>("kind");
    QTest::addColumn<QString>("detail");

    const QStringList names = kExportHeader.split(u',');
    // Runs parallel to names: entry i is the wording the error uses for column i, so the two lists
    // must keep the same order.
    const QStringList described = {"the draw number",  "the first number",  "the second number",
                                   "the third number", "the fourth number", "the fifth number",
                                   "the sixth number", "the bonus number",  "the ball set"};
    // Leaves out one column at a time and adds an unknown one, so the header still has nine names
    // and the refusal cannot rest on the number of columns.
    for (int i = 0; i < names.size(); ++i) {
        QStringList header = names;
        header.removeAt(i);
        header << "extra";
        QTest::addRow("no %s column", qPrintable(names[i]))
            << (header.join(u',') + "\n1,2,3,4,5,6,7,8,A\n").toUtf8() << ErrorKind::MissingColumn
            << described[i];
    }
    // The message lists the missing columns one after another, each with the header names that
    // would be accepted for it.
    QTest::newRow("no number columns at all: each is named")
        << QByteArray("開催回,セット球\n第1回,A\n") << ErrorKind::MissingColumn
        << "the first number (first_num or 第1数字 or 本数字1), the second number";
    QTest::newRow("an empty file") << QByteArray() << ErrorKind::NoTable << "no header line";
    // Blank lines and lines of empty cells are passed over in the search for a header, so this
    // file counts as having none.
    QTest::newRow("blank lines only")
        << QByteArray("\r\n \n,,\n") << ErrorKind::NoTable << "no header line";
}

void TestCsvImport::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ErrorKind, kind);
    QFETCH(QString, detail);
    const auto imported = csv_import::parse(bytes);
    QVERIFY(!imported);
    QCOMPARE(imported.error().kind, kind);
    // Only a part of the message is looked for, so the rest of its wording may change.
    QVERIFY2(imported.error().detail.contains(detail), qPrintable(imported.error().detail));
}

void TestCsvImport::file_failures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ErrorKind>("kind");

    QTest::newRow("no such file") << "missing.csv" << ErrorKind::MissingFile;
    QTest::newRow("a path through a regular file") << "plain.txt/in.csv" << ErrorKind::MissingFile;
    QTest::newRow("a folder") << "folder" << ErrorKind::UnreadableFile;
    // The file made for this row is one byte over the limit, the smallest size that has to be
    // refused.
    QTest::newRow("over 256 MiB, refused unread") << "huge.csv" << ErrorKind::TooLarge;
    QTest::newRow("a name too long") << QString(300, u'x') + ".csv" << ErrorKind::MissingFile;
}

void TestCsvImport::file_failures()
{
    QFETCH(QString, name);
    QFETCH(ErrorKind, kind);
    // A folder for this call alone: the files are made anew for each row and deleted when it ends.
    QTemporaryDir dir;
    file_bytes::write(dir.filePath("plain.txt"), "plain");
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    // Sparse: the size is there without the bytes, so the refusal is seen without a big write.
    QFile huge(dir.filePath("huge.csv"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.write((kExportHeader + "\n").toUtf8()) > 0);
    QVERIFY(huge.resize(csv_import::kMaxFileBytes + 1));
    // Closed before reading, so that the header and the new size have reached the file.
    huge.close();

    const QString path = dir.filePath(name);
    const auto imported = csv_import::read(path);
    QVERIFY(!imported);
    QCOMPARE(imported.error().kind, kind);
    // The message has to open with the quoted path, so the user sees at once which file is meant.
    QVERIFY2(imported.error().detail.startsWith("'" + path + "'"),
             qPrintable(imported.error().detail));
}

void TestCsvImport::round_trip_of_the_export()
{
    const DrawTablePtr table = DrawTable::from_records(bench::plausible_draws(5000));
    const QString path = _dir.filePath("round.csv");
    QVERIFY(csv_file::write(path, *table));
    const auto imported = csv_import::read(path);
    QVERIFY2(imported, qPrintable(imported.error().detail));
    QCOMPARE(imported->skipped_count, 0);
    // Merging into a table without columns must build the same columns as making the table
    // directly. Comparing them whole shows that no draw was lost, changed or moved on the way
    // through the file.
    QCOMPARE(DrawTable::without_columns()->merged(imported->records)->columns(), table->columns());
}

void TestCsvImport::polars_file()
{
    if (!QFileInfo::exists(node_tools::tools_dir() + "/node_modules/nodejs-polars"))
        QFAIL("the npm test tools are missing: run scripts/install-deps.sh (npm ci in tools/)");
    // The Japanese layout with a date and a note that polars has to quote.
    const QStringList names = {"開催回",       "日付",     "第1数字", "第2数字",
                               "第3数字",      "第4数字",  "第5数字", "第6数字",
                               "ボーナス数字", "セット球", "備考"};
    QJsonArray rows;
    for (const QString& spec : kThreeDraws) {
        const DrawRecord d = record_from_text(spec);
        // The draw number is wrapped as in 第1回 and followed by a date, so the reader must take the
        // number out of the cell and ignore the date column.
        QJsonArray row{QStringLiteral("第%1回").arg(d.times), "2024/01/04"};
        for (quint8 n : d.numbers)
            row.append(QString::number(n));
        row.append(d.ball_set);
        row.append(QStringLiteral("a, \"quoted\"\nnote"));
        rows.append(row);
    }
    const QString json = _dir.filePath("polars.json");
    // The tool gets the column names and the rows as two separate arrays, so the cells of each row
    // must follow the order of names.
    file_bytes::write(json, QJsonDocument(QJsonObject{{"names", QJsonArray::fromStringList(names)},
                                                      {"rows", rows}})
                                .toJson());
    const QString path = _dir.filePath("polars.csv");
    // The file is produced by another CSV writer, so the reader is not tested on this program's
    // own output alone.
    const QString error =
        node_tools::run_node_tool("write_csv.mjs", {"--json", json, "--out", path});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // polars quoted the note, or the reader would have seen more columns or rows.
    QVERIFY(file_bytes::read(path).contains("\"a, \"\"quoted\"\"\nnote\""));

    const auto imported = csv_import::read(path);
    QVERIFY2(imported, qPrintable(imported.error().detail));
    QCOMPARE(imported->skipped_count, 0);
    QCOMPARE(imported->records, records_from_text(kThreeDraws));
}

void TestCsvImport::merge_replaces_stored_draws_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("rows");  // after the export's header
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("updated");

    const QStringList stored = {"1 2 8 10 13 27 30 39 A", "2 9 16 21 26 31 43 27 B",
                                "3 5 12 19 28 33 41 7 C"};
    // Draw 4 occurs twice and the later row stays, which counts as one added draw. Draw 2 changes
    // and is the one update; draw 3 is equal to the stored one and counts as neither.
    QTest::newRow("a changed draw replaced, an equal one kept, a new one added; last row wins")
        << stored
        << "4,1,2,3,4,5,6,7,D\n2,1,1,1,1,1,1,1,J\n3,5,12,19,28,33,41,7,C\n4,7,6,5,4,3,2,1,E\n"
        << QStringList{"1 2 8 10 13 27 30 39 A", "2 1 1 1 1 1 1 1 J", "3 5 12 19 28 33 41 7 C",
                       "4 7 6 5 4 3 2 1 E"}
        << 1 << 1;
    // The lower-case b is stored as B, and a change of the ball set alone is enough to count as an
    // update.
    QTest::newRow("only the ball set differs: updated")
        << stored << "1,2,8,10,13,27,30,39,b\n"
        << QStringList{"1 2 8 10 13 27 30 39 B", "2 9 16 21 26 31 43 27 B",
                       "3 5 12 19 28 33 41 7 C"}
        << 0 << 1;
    // 999 comes before 1000 after the merge, although the file gives them the other way round and
    // text order would too.
    QTest::newRow("into an empty table, out of order")
        << QStringList() << "1000,1,2,3,4,5,6,7,A\n999,1,2,3,4,5,6,7,B\n"
        << QStringList{"999 1 2 3 4 5 6 7 B", "1000 1 2 3 4 5 6 7 A"} << 2 << 0;
}

void TestCsvImport::merge_replaces_stored_draws()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, rows);
    QFETCH(QStringList, after);
    QFETCH(int, added);
    QFETCH(int, updated);
    // An empty list stands for a table without columns, the state before a first import.
    const DrawTablePtr before = stored.isEmpty()
                                    ? DrawTable::without_columns()
                                    : DrawTable::from_records(records_from_text(stored));
    const auto imported = csv_import::parse((kExportHeader + "\n" + rows).toUtf8());
    QVERIFY(imported);
    const DrawTablePtr merged = before->merged(imported->records);
    QCOMPARE(merged->columns(), DrawTable::from_records(records_from_text(after))->columns());
    // The counts come from comparing the tables before and after, not from the imported rows, so a
    // draw given twice in the file is counted once.
    const csv_import::MergeCounts counts = csv_import::merge_counts(*before, *merged);
    QCOMPARE(counts.added, added);
    QCOMPARE(counts.updated, updated);
}

void TestCsvImport::corpus_replays_data()
{
    QTest::addColumn<QString>("file");
    const QStringList files = QDir(kCorpusDir).entryList(QDir::Files, QDir::Name);
    // A missing or empty folder would otherwise give no rows at all and hide that nothing was
    // replayed.
    QVERIFY(!files.isEmpty());
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << file;
}

// The fuzzer's corpus, failures it once found included: every property must hold for each file.
void TestCsvImport::corpus_replays()
{
    QFETCH(QString, file);
    QFile input(kCorpusDir + file);
    QVERIFY(input.open(QIODevice::ReadOnly));
    // Each text returned describes a property that did not hold for this input; an empty list
    // means that the file passed.
    const QStringList faults = csv_import_fuzz::faults(input.readAll());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestCsvImport)
#include "tst_csv_import.moc"
