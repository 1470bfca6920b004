/*
 * Checks the statistical analysis of how often each number from 1 to 43 was drawn. Two generated
 * histories, one even and one with a number planted in every draw, are analysed and compared with
 * figures read from a text fixture. Further tests cover choices without draws, the chi-square tail
 * function on its own, and list values that are not valid numbers. The fixture parser and the
 * Expected struct depend on each other's field order, and the generators must match the rules that
 * produced the fixture.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <vector>

#include "draws/draw_table.h"
#include "draws/number_analysis.h"

using number_analysis::Analysis;
using number_analysis::Selection;

namespace {

// Reads six[0] to six[5] without a check, so the vector needs at least six entries.
DrawRecord record(quint32 times, const std::vector<int>& six, int bonus, const QString& ball_set)
{
    DrawRecord r;
    r.times = times;
    for (int i = 0; i < 6; ++i)
        r.numbers[size_t(i)] = quint8(six[size_t(i)]);
    r.numbers[DrawRecord::kBonusIndex] = quint8(bonus);
    r.ball_set = ball_set;
    return r;
}

// The two generated histories of the reference script (tests/draws/fixtures/
// number_analysis_reference.py), built by the same rules.
DrawTablePtr uniform_table(int draws)
{
    // Draws walk round the 43 numbers in steps of six: draw 1 has 1 to 6 with bonus 7, draw 2 has
    // 7 to 12 with bonus 13. After 43 draws there are 258 = 6 * 43 main picks, so each number came
    // up exactly six times, and once more as the bonus.
    std::vector<DrawRecord> records;
    for (int i = 0; i < draws; ++i) {
        std::vector<int> six;
        for (int j = 0; j < 6; ++j)
            six.push_back((6 * i + j) % 43 + 1);
        records.push_back(record(quint32(i + 1), six, (6 * i + 6) % 43 + 1, QStringLiteral("A")));
    }
    return DrawTable::from_records(records);
}

DrawTablePtr hot_table()
{
    // The 42 numbers other than 7, in ascending order. Index 5 holds 6 and index 6 holds 8.
    std::vector<int> others;
    for (int x = 1; x <= 43; ++x) {
        if (x != 7)
            others.push_back(x);
    }
    std::vector<DrawRecord> records;
    // Each draw has 7 and the next five of the others, and its bonus is the number the next draw
    // goes on with: first 7, 1, 2, 3, 4, 5 with bonus 6, then 7, 6, 8, 9, 10, 11 with bonus 12.
    // Ball sets alternate, giving A and B 50 draws each.
    for (int i = 0; i < 100; ++i) {
        std::vector<int> six{7};
        for (int j = 0; j < 5; ++j)
            six.push_back(others[size_t((5 * i + j) % 42)]);
        records.push_back(record(quint32(i + 1), six, others[size_t((5 * i + 5) % 42)],
                                 i % 2 ? QStringLiteral("B") : QStringLiteral("A")));
    }
    return DrawTable::from_records(records);
}

// One fixture case. Row i belongs to number i + 1. The members of Row are filled by position in
// reference_cases_data(), so reordering them would silently swap figures.
struct Expected {
    int draws = 0;
    int band_low = 0, band_high = 0;
    double chi = 0, p = 0, above975 = 0;
    struct Row {
        int count, since, longest;
        double z;
    };
    std::vector<Row> rows;
};

// The margin is relative for large values and absolute below 1: with 1e-9, an expected 500 allows
// 5e-7 and an expected 0.2 allows 1e-9. Tiny values would all pass as equal, so the p-value is not
// compared this way. A NaN is never close.
bool close(double actual, double expected, double relative)
{
    return std::abs(actual - expected) <= relative * std::max(1.0, std::abs(expected));
}

}  // namespace

// Needed before these types can be used in QTest::addColumn and QFETCH, and it has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(DrawTablePtr)

class TestNumberAnalysis : public QObject {
    Q_OBJECT
private slots:
    void reference_cases_data();
    void reference_cases();
    void empty_choices_data();
    void empty_choices();
    void chi_square_tail_data();
    void chi_square_tail();
    void foreign_values_are_skipped();
};

// Every case of the fixture, computed independently with exact binomial sums and mpmath's
// incomplete gamma function.
void TestNumberAnalysis::reference_cases_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("ball_set");
    QTest::addColumn<int>("recent");
    QTest::addColumn<bool>("bonus");
    QTest::addColumn<Expected>("expected");

    QFile file(
        QStringLiteral(ORVINDA_SOURCE_DIR "/tests/draws/fixtures/number_analysis_reference.txt"));
    // Without the file this fails and returns before any row is added.
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QRegularExpression summary(
        QStringLiteral(R"(^n=(\d+) band=\[(\d+),(\d+)\] chi=(\S+) p=(\S+) above975=(\S+)$)"));
    // The number of draws since the last appearance may be negative; empty_choices() shows -1 for
    // a number that was not drawn.
    const QRegularExpression number(
        QStringLiteral(R"(^\s*(\d+) count=(\d+) z=(\S+) since=(-?\d+) longest=(\d+)$)"));
    QStringList header;
    Expected expected;
    // Adds the case collected so far. It runs when the next "case" line appears and once more
    // after the loop, as no such line follows the last case. Before the first case the header is
    // empty and nothing is added.
    auto flush = [&] {
        if (header.isEmpty())
            return;
        // Returns from the lambda alone: a case without exactly 43 number lines fails and is not
        // added, and reading goes on.
        QCOMPARE(int(expected.rows.size()), 43);
        QTest::addRow("%s %s recent=%s bonus=%s", qPrintable(header[1]), qPrintable(header[2]),
                      qPrintable(header[3]), qPrintable(header[4]))
            << header[1] << (header[2] == u"-" ? QString() : header[2]) << header[3].toInt()
            << (header[4] == u"1") << expected;
    };
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u"case ")) {
            flush();
            header = line.split(u' ');
            // Without this reset the number lines of the next case would pile up on the previous
            // 43.
            expected = {};
            continue;
        }
        if (auto m = summary.match(line); m.hasMatch()) {
            expected.draws = m.captured(1).toInt();
            expected.band_low = m.captured(2).toInt();
            expected.band_high = m.captured(3).toInt();
            expected.chi = m.captured(4).toDouble();
            expected.p = m.captured(5).toDouble();
            expected.above975 = m.captured(6).toDouble();
        } else if (auto n = number.match(line); n.hasMatch()) {
            // Captures are taken in the order 2, 4, 5, 3 to suit the members of Row. The number
            // itself, capture 1, is not kept, so the fixture must list the numbers from 1 to 43 in
            // order.
            expected.rows.push_back({n.captured(2).toInt(), n.captured(4).toInt(),
                                     n.captured(5).toInt(), n.captured(3).toDouble()});
        }
    }
    flush();
}

void TestNumberAnalysis::reference_cases()
{
    QFETCH(QString, table);
    QFETCH(QString, ball_set);
    QFETCH(int, recent);
    QFETCH(bool, bonus);
    QFETCH(Expected, expected);
    const Expected& want = expected;

    // Any name other than "hot" and "uniform" gets the table with a single draw.
    const DrawTablePtr draws = table == u"hot"       ? hot_table()
                               : table == u"uniform" ? uniform_table(43)
                                                     : uniform_table(1);
    const Analysis a = number_analysis::analyse(*draws, Selection{ball_set, recent, bonus});

    QCOMPARE(a.draws, want.draws);
    QCOMPARE(a.picks_per_draw, bonus ? 7 : 6);
    QCOMPARE(a.band_low, want.band_low);
    QCOMPARE(a.band_high, want.band_high);
    QVERIFY2(close(a.chi_square, want.chi, 1e-9), qPrintable(QString::number(a.chi_square)));
    // Relative: the planted hot number's p-value is around 1e-103.
    QVERIFY2(std::abs(a.p_value / want.p - 1) < 1e-8,
             qPrintable(QString::number(a.p_value, 'g', 12)));
    QVERIFY2(close(a.expected_above_975, want.above975, 1e-9),
             qPrintable(QString::number(a.expected_above_975, 'g', 12)));
    // Below a p-value of 0.01 the result counts as unusual; below an expected count of 5 the
    // analysis calls itself approximate.
    QCOMPARE(a.unusual(), want.p < 0.01);
    QCOMPARE(a.approximate, a.expected < 5);
    for (int i = 0; i < 43; ++i) {
        const auto& got = a.numbers[size_t(i)];
        const auto& row = want.rows[size_t(i)];
        const QByteArray where = "number " + QByteArray::number(i + 1);
        QCOMPARE(got.number, i + 1);
        QVERIFY2(got.count == row.count, where);
        QVERIFY2(got.draws_since == row.since, where);
        QVERIFY2(got.longest_absence == row.longest, where);
        QVERIFY2(std::abs(got.z - row.z) < 1e-9, where);
        // Both ends belong to the band: a count equal to band_low or band_high is still inside.
        QVERIFY2(got.outside_band == (row.count < want.band_low || row.count > want.band_high),
                 where);
    }
}

// Nothing to analyse: no columns, no rows, or a ball set without draws. Counts stay zero and every
// statistic that needs draws is NaN rather than a number that looks meaningful.
void TestNumberAnalysis::empty_choices_data()
{
    QTest::addColumn<DrawTablePtr>("table");
    QTest::addColumn<QString>("ball_set");
    QTest::addRow("table without columns") << DrawTable::without_columns() << QString();
    QTest::addRow("no rows") << DrawTable::with_columns_no_rows() << QString();
    // The generated history uses just A and B, so this table has 100 rows and none of them match.
    QTest::addRow("ball set never used") << hot_table() << QStringLiteral("Z");
}

void TestNumberAnalysis::empty_choices()
{
    QFETCH(DrawTablePtr, table);
    QFETCH(QString, ball_set);
    const Analysis a = number_analysis::analyse(*table, Selection{ball_set});
    QCOMPARE(a.draws, 0);
    QVERIFY(std::isnan(a.p_value));
    // The p-value is NaN here, and an undefined p-value must not be reported as unusual.
    QVERIFY(!a.unusual());
    for (const auto& s : a.numbers) {
        QCOMPARE(s.count, 0);
        QVERIFY(std::isnan(s.z));
        QCOMPARE(s.draws_since, -1);
        QVERIFY(!s.outside_band);
    }
}

// Upper tail of chi-square against values from statistical tables (mpmath, 12 digits).
void TestNumberAnalysis::chi_square_tail_data()
{
    QTest::addColumn<double>("statistic");
    QTest::addColumn<int>("df");
    QTest::addColumn<double>("tail");
    // addRow() takes a printf format, so a percent sign in the name is written twice. The 42
    // degrees of freedom are one less than the 43 numbers.
    QTest::addRow("42 df at the 1 %% point") << 66.2062 << 42 << 0.0100;
    QTest::addRow("42 df at the mean") << 42.0 << 42 << 0.470974363868;
    // With two degrees of freedom the tail has a closed form, exp(-1.5) or about 0.223 here, which
    // checks the function without a table.
    QTest::addRow("2 df is exp(-x/2)") << 3.0 << 2 << std::exp(-1.5);
    QTest::addRow("zero") << 0.0 << 42 << 1.0;
}

void TestNumberAnalysis::chi_square_tail()
{
    QFETCH(double, statistic);
    QFETCH(int, df);
    QFETCH(double, tail);
    // The margin suits the first row, whose statistic and tail are given to four decimals.
    QVERIFY(std::abs(number_analysis::chi_square_upper_tail(statistic, df) - tail) < 1e-4);
}

// A foreign data file may hold list values outside 1..43: they count for no number.
void TestNumberAnalysis::foreign_values_are_skipped()
{
    DrawTable::Columns cols;
    cols.times = {1, 2};
    // The number columns hold nothing but 1. Counting them instead of the lists would give number
    // 1 twelve picks rather than the two expected below.
    for (auto& column : cols.numbers)
        column = {1, 1};
    cols.ball_set_chars = "AA";
    cols.ball_set_offsets = {0, 1, 2};
    // The first draw holds 0, 1, 2, 3, 4, 44, 255 and the second 1 to 5. Number 1 is thus counted
    // twice and number 5 once, while 0, 44 and 255 have no place among the 43 entries.
    cols.numbers_values = {0, 1, 2, 3, 4, 44, 255, 1, 2, 3, 4, 5};
    cols.numbers_offsets = {0, 7, 12};
    cols.with_bonus_values = cols.numbers_values;
    cols.with_bonus_offsets = cols.numbers_offsets;
    const Analysis a = number_analysis::analyse(*DrawTable::from_columns(cols), Selection{});
    QCOMPARE(a.draws, 2);
    QCOMPARE(a.numbers[0].count, 2);
    QCOMPARE(a.numbers[4].count, 1);
    QCOMPARE(a.numbers[42].count, 0);
}

// Runs without an application object, since the tests use no event loop.
QTEST_APPLESS_MAIN(TestNumberAnalysis)
#include "tst_number_analysis.moc"
