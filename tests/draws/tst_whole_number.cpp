/*
 * Runs Qt Test tables against the whole-number helpers: the plain parse, the range-checked parse,
 * the digit filter and the trimmer. Qt Test calls a slot once per row of the table built by the
 * slot's `_data` partner, and QFETCH pulls the row's cells out by column name. The final pair
 * builds its table from files on disk and hands their bytes to the property checks shared with the
 * fuzz target. Apart from the constant corpus path, the tests share no state, so their order does
 * not matter.
 */
#include <QDir>
#include <QFile>
#include <QtTest>

#include "draws/whole_number.h"
#include "whole_number_fuzz_checks.h"

namespace {
// The macro must expand to a string literal, since it is joined to the path by literal
// concatenation. The closing slash matters because file names are appended directly.
const QString kCorpusDir = QStringLiteral(ORVINDA_SOURCE_DIR "/tests/draws/corpus_whole_number/");
}

class TestWholeNumber : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds the table by name, so a slot and its `_data` partner must be renamed together.
    void parse_data();
    void parse();
    void saturates_data();
    void saturates();
    void digits_only_data();
    void digits_only();
    void trims_white_space_data();
    void trims_white_space();
    void corpus_replays_data();
    void corpus_replays();
};

void TestWholeNumber::parse_data()
{
    // Cells are streamed in column order and must match the column type exactly, hence the
    // `qint64(...)` around plain int literals.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("value");

    QTest::newRow("plain") << "5" << true << qint64(5);
    QTest::newRow("leading zero") << "05" << true << qint64(5);
    QTest::newRow("zero") << "0" << true << qint64(0);
    QTest::newRow("blanks around") << "  5 \t" << true << qint64(5);
    QTest::newRow("line breaks around") << "\n 17\r\n" << true << qint64(17);
    QTest::newRow("ideographic space") << QString::fromUtf8("\u30005\u3000") << true << qint64(5);
    QTest::newRow("plus") << "+5" << true << qint64(5);
    QTest::newRow("minus") << "-1" << true << qint64(-1);
    QTest::newRow("full-width digit") << QString::fromUtf8("５") << true << qint64(5);
    QTest::newRow("full-width number") << QString::fromUtf8("２００１") << true << qint64(2001);
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("٤٢") << true << qint64(42);
    QTest::newRow("devanagari digits") << QString::fromUtf8("४३") << true << qint64(43);
    // In UTF-16 this digit is the surrogate pair D835 DFD7, so reading one QChar at a time would
    // find no digit.
    QTest::newRow("digit outside the BMP") << QString::fromUtf8("\U0001D7D7") << true << qint64(9);
    QTest::newRow("underscore between digits") << "1_000" << true << qint64(1000);
    QTest::newRow("several underscores") << "4_294_967_295" << true << qint64(4294967295);
    // One past the 32-bit maximum; a 32-bit accumulator would come out as 0.
    QTest::newRow("2^32") << "4294967296" << true << qint64(4294967296);
    // White space is dropped at the ends, not between sign and digits.
    QTest::newRow("sign then blank inside") << "+ 5" << false << qint64(0);

    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("blank only") << "   " << false << qint64(0);
    QTest::newRow("minus sign only") << "-" << false << qint64(0);
    QTest::newRow("plus sign only") << "+" << false << qint64(0);
    QTest::newRow("sign only, blanks around") << " + " << false << qint64(0);
    QTest::newRow("two signs") << "+-5" << false << qint64(0);
    QTest::newRow("letters") << "abc" << false << qint64(0);
    QTest::newRow("digit then letter") << "5a" << false << qint64(0);
    // An underscore needs a digit on both sides, so doubled, leading, trailing and after-sign ones
    // all fail.
    QTest::newRow("double underscore") << "1__0" << false << qint64(0);
    QTest::newRow("leading underscore") << "_10" << false << qint64(0);
    QTest::newRow("trailing underscore") << "10_" << false << qint64(0);
    QTest::newRow("underscore after sign") << "-_1" << false << qint64(0);
    QTest::newRow("blank inside") << "1 0" << false << qint64(0);
    QTest::newRow("decimal point") << "5.0" << false << qint64(0);
    // What a results page may show where a number is missing.
    QTest::newRow("dash") << QString::fromUtf8("—") << false << qint64(0);
    // Digits may come from other scripts, but these look-alikes of the ASCII minus are not taken
    // as signs.
    QTest::newRow("minus sign U+2212") << QString::fromUtf8("−5") << false << qint64(0);
    QTest::newRow("hyphen U+2010") << QString::fromUtf8("‐5") << false << qint64(0);
    QTest::newRow("full-width minus sign") << QString::fromUtf8("－5") << false << qint64(0);
    QTest::newRow("roman numeral is not a decimal digit")
        << QString::fromUtf8("Ⅴ") << false << qint64(0);
    QTest::newRow("superscript is not a decimal digit")
        << QString::fromUtf8("²") << false << qint64(0);
    QTest::newRow("kanji numeral") << QString::fromUtf8("五") << false << qint64(0);
    // QStringLiteral: QString::fromUtf8 itself would drop the U+FEFF as a byte order mark.
    QTest::newRow("leading U+FEFF is not white space")
        << QStringLiteral("\uFEFF5") << false << qint64(0);
}

void TestWholeNumber::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, value);
    const std::optional<qint64> parsed = parse_whole_number(text);
    QCOMPARE(parsed.has_value(), valid);
    // Rows marked invalid carry a dummy 0 that is not compared. QCOMPARE returns on a mismatch, so
    // an empty optional is not dereferenced here.
    if (valid)
        QCOMPARE(*parsed, value);
}

void TestWholeNumber::saturates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<bool>("in_range");

    const qint64 u32max = 4294967295;
    QTest::newRow("u32 max") << "4294967295" << qint64(0) << u32max << true;
    QTest::newRow("u32 max + 1") << "4294967296" << qint64(0) << u32max << false;
    // The parse stops at the qint64 bound, which still lies above u32max, so the range check
    // rejects it; the negative row ends below 0 likewise.
    QTest::newRow("huge") << "99999999999999999999999999" << qint64(0) << u32max << false;
    QTest::newRow("huge negative") << "-99999999999999999999999999" << qint64(0) << u32max << false;
    QTest::newRow("int64 max") << "9223372036854775807" << qint64(0)
                               << std::numeric_limits<qint64>::max() << true;
    // 2^64 wrapped to 64 bits would be 0, which lies inside [0, 100] and would be accepted.
    QTest::newRow("2^64 wraps nothing")
        << "18446744073709551616" << qint64(0) << qint64(100) << false;
    // Both bounds are inclusive: with [1, 43], 43 passes while 44 and 0 fail.
    QTest::newRow("number 43") << "43" << qint64(1) << qint64(43) << true;
    QTest::newRow("number 44") << "44" << qint64(1) << qint64(43) << false;
    QTest::newRow("number 0") << "0" << qint64(1) << qint64(43) << false;
}

void TestWholeNumber::saturates()
{
    QFETCH(QString, text);
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    QFETCH(bool, in_range);
    QCOMPARE(parse_whole_number_in(text, min, max).has_value(), in_range);
}

void TestWholeNumber::digits_only_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    QTest::newRow("draw heading") << QString::fromUtf8("第2001回") << "2001";
    // Digits are kept in their own script, not converted to ASCII.
    QTest::newRow("full-width") << QString::fromUtf8("第２００１回")
                                << QString::fromUtf8("２００１");
    QTest::newRow("no digit") << QString::fromUtf8("第回") << "";
    // The sign goes too, so "-1_2" yields "12" and the result cannot stand in for a signed value.
    QTest::newRow("signs and blanks go") << " -1_2 "
                                         << "12";
}

void TestWholeNumber::digits_only()
{
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QCOMPARE(decimal_digits_only(text), digits);
}

void TestWholeNumber::trims_white_space_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("blanks and ideographic spaces")
        << QString::fromUtf8(" \u3000a b\t\u3000") << "a b";
    // A hex escape runs on while hex digits follow; `x` is not one, so `\x1f` ends there.
    QTest::newRow("information separators") << QString::fromUtf8("\x1c\x1fx\x1e") << "x";
    QTest::newRow("white space only") << QString::fromUtf8(" \u3000\n") << "";
    // U+FEFF is no white space, and at the front it is a character like any other.
    QTest::newRow("leading U+FEFF kept")
        << QStringLiteral(" \uFEFF\uFEFFx ") << QStringLiteral("\uFEFF\uFEFFx");
    QTest::newRow("U+FEFF first in the text kept")
        << QStringLiteral("\uFEFFx ") << QStringLiteral("\uFEFFx");
    QTest::newRow("character outside the BMP")
        << QString::fromUtf8(" \U0001D7D7 ") << QString::fromUtf8("\U0001D7D7");
    // Built from QChars because valid UTF-8 cannot carry lone surrogates. The `x` between the high
    // and low halves keeps them from forming a pair.
    const QString lone = QString(QChar(0xD800)) + u'x' + QChar(0xDC00);
    QTest::newRow("lone surrogates kept as they are") << (u' ' + lone + u' ') << lone;
}

void TestWholeNumber::trims_white_space()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(trim_white_space(text), trimmed);
}

void TestWholeNumber::corpus_replays_data()
{
    QTest::addColumn<QString>("file");
    // Sorting by name keeps the row order stable between runs.
    const QStringList files = QDir(kCorpusDir).entryList(QDir::Files, QDir::Name);
    // A missing or empty directory gives an empty list, which fails here instead of passing with
    // nothing replayed.
    QVERIFY(!files.isEmpty());
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << file;
}

// The fuzzer's corpus, failures it once found included: every property must hold for each file.
void TestWholeNumber::corpus_replays()
{
    QFETCH(QString, file);
    QFile input(kCorpusDir + file);
    QVERIFY(input.open(QIODevice::ReadOnly));
    // The bytes are checked twice, decoded as UTF-8 and as UTF-16, and each fault line is prefixed
    // with the reading that broke.
    const QStringList faults = whole_number_fuzz::faults(input.readAll());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// Runs without creating an application object. The moc include that follows is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_APPLESS_MAIN(TestWholeNumber)
#include "tst_whole_number.moc"
