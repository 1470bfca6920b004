/*
 * Checks the counts of drawn numbers for one ball set and the figures built on them. The steps
 * depend on each other: lists_of() gathers the lists of the ball set, frequency_table() counts
 * their values, count_summary() takes the mean and deviation of those counts, with_cdf_values()
 * places each count on a normal curve, and co_occurrence_table() counts the companions of one
 * number. Data rows name a table that table_named() builds, and most results are compared as text,
 * which shows order, counts and undefined values together. The last test compares results on
 * generated draws with a plain count.
 */
#include <QMap>
#include <QSet>
#include <QTest>

#include <cmath>
#include <limits>

#include "draws/draw_table.h"
#include "draws/number_statistics.h"
#include "support/number_fixture.h"

using number_statistics::BallSetLists;
using number_statistics::CoOccurrenceRow;
using number_statistics::FrequencyTable;
using number_statistics::ListColumn;

namespace {

ListColumn list_column(bool bonus)
{
    return bonus ? ListColumn::NumbersWithBonus : ListColumn::Numbers;
}

// Runs the first two steps in one go. The bonus flag picks which list column is counted, and a
// co-occurrence table has to use the same flag as the frequencies it is joined with.
FrequencyTable frequencies_of(const DrawTable& table, const QString& ball_set, bool bonus)
{
    return number_statistics::frequency_table(
        number_statistics::lists_of(table, ball_set, list_column(bonus)));
}

std::vector<CoOccurrenceRow> co_occurrences_of(const DrawTable& table,
                                               const FrequencyTable& frequencies,
                                               const QString& ball_set, int number, bool bonus)
{
    return number_statistics::co_occurrence_table(
        number_statistics::lists_of(table, ball_set, list_column(bonus)), frequencies,
        quint8(number));
}

// "3,5,7 | | 9": the gathered lists, one group per draw.
QString describe(const BallSetLists& lists)
{
    QStringList draws;
    // offsets has one entry more than there are draws. A single draw with an empty list prints as
    // empty text, just like no draws at all; frequency_table() tells the two apart by draw_count.
    for (qsizetype draw = 0; draw < lists.draw_count(); ++draw) {
        QStringList values;
        for (quint64 at = lists.offsets[size_t(draw)]; at < lists.offsets[size_t(draw) + 1]; ++at)
            values << QString::number(lists.values[at]);
        draws << values.join(',');
    }
    return draws.join(" | ");
}

// Lists that only a data file can hold: values outside 1 to 43, repeats, an empty list, lists of
// other lengths than six and seven. Ball sets: "X" three times, "Y" once with an empty main list,
// and a multi-byte name.
DrawTablePtr file_lists_table()
{
    DrawTable::Columns c;
    c.times = {1, 2, 3, 4, 5};
    for (auto& column : c.numbers)
        column = {1, 1, 1, 1, 1};
    // The last name takes six bytes in UTF-8, so its offsets run from 4 to 10 while each X or Y
    // takes one byte.
    c.ball_set_chars = QStringLiteral("XXYX日本").toStdString();
    c.ball_set_offsets = {0, 1, 2, 3, 4, 10};
    // Split by the offsets, the main lists are 0,255,255,7 then 7,7 then an empty one, then 9,
    // then 200,7. The equal offsets 6 and 6 make the empty list.
    c.numbers_values = {0, 255, 255, 7, 7, 7, 9, 200, 7};
    c.numbers_offsets = {0, 4, 6, 6, 7, 9};
    // The lists with the bonus are 0,255,255,7,1 then 7,7,2 then 4, then 9,3, then 200,7,5. None
    // of them is empty.
    c.with_bonus_values = {0, 255, 255, 7, 1, 7, 7, 2, 4, 9, 3, 200, 7, 5};
    c.with_bonus_offsets = {0, 5, 8, 9, 11, 14};
    return DrawTable::from_columns(c);
}

DrawTablePtr table_named(const QString& name)
{
    if (name == "worked example")
        return DrawTable::from_records(number_fixture::worked_example());
    if (name == "file lists")
        return file_lists_table();
    if (name == "no rows")
        return DrawTable::with_columns_no_rows();
    if (name == "no columns")
        return DrawTable::without_columns();
    if (name == "realistic")
        return DrawTable::from_records(number_fixture::realistic_draws(3000));
    // qFatal() ends the program, so a misspelt table name cannot pass as an empty table, and no
    // return is needed after it.
    qFatal("no table named %s", qPrintable(name));
}

QString two_digits(int number)
{
    // Pads to at least two digits: 7 becomes 07, while 255 from a data file keeps its three.
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// "01:3 03:2 ...": number and count of each row, in table order.
QString describe(const FrequencyTable& table)
{
    QStringList parts;
    for (const auto& row : table.rows)
        parts << QStringLiteral("%1:%2").arg(two_digits(row.number)).arg(row.count);
    return parts.join(' ');
}

// "02:2:2 ...": number, co-occurrence and count of each row, in table order.
QString describe(const std::vector<CoOccurrenceRow>& rows)
{
    QStringList parts;
    for (const auto& row : rows) {
        parts << QStringLiteral("%1:%2:%3")
                     .arg(two_digits(row.number))
                     .arg(row.co_occurrence)
                     .arg(row.count);
    }
    return parts.join(' ');
}

// Rounds to the precision the expected texts are written in. NaN becomes "nan", so undefined
// values can be compared as text although NaN never equals itself.
QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// The same figures by the plainest means, to hold the fast paths against.
QMap<int, quint64> reference_counts(const DrawTable& table, const QString& ball_set,
                                    ListColumn list, int must_hold = -1)
{
    // Counts every element of the matching lists, repeats included. With must_hold set, draws
    // without that number are skipped, and the number itself is still counted in the others, so
    // the caller has to remove it.
    QMap<int, quint64> counts;
    for (qsizetype row = 0; row < table.row_count(); ++row) {
        if (table.ball_set(row) != ball_set)
            continue;
        const auto values =
            list == ListColumn::Numbers ? table.numbers(row) : table.numbers_with_bonus(row);
        // The default -1 means no filter. Zero is a real filter value, because a data file may
        // hold it.
        if (must_hold >= 0 && std::find(values.begin(), values.end(), must_hold) == values.end())
            continue;
        // operator[] starts a missing entry at zero, so the map ends up with just the values that
        // occurred.
        for (quint8 value : values)
            ++counts[value];
    }
    return counts;
}

}  // namespace

// The data slots mostly name a table, a ball set and whether the bonus counts; the test slots
// build the table from the name themselves, so no table is shared between rows.
class TestNumberStatistics : public QObject {
    Q_OBJECT

private slots:
    void lists_of_data();
    void lists_of();
    void frequency_table_data();
    void frequency_table();
    void count_summary_data();
    void count_summary();
    void cdf_values_data();
    void cdf_values();
    void normal_cdf_data();
    void normal_cdf();
    void outstanding_data();
    void outstanding();
    void co_occurrence_data();
    void co_occurrence();
    void co_occurrence_joins_the_given_frequencies();
    void agrees_with_plain_counting_data();
    void agrees_with_plain_counting();
};

void TestNumberStatistics::lists_of_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("ball_set");
    QTest::addColumn<bool>("bonus");
    QTest::addColumn<QString>("lists");

    // Ball set B has three draws, and most expected figures in the later tests can be worked out
    // by hand from these lists.
    QTest::newRow("worked example, in row order")
        << "worked example"
        << "B" << false << "1,2,3,4,5,6 | 1,2,3,10,11,12 | 1,20,21,22,23,24";
    QTest::newRow("worked example with the bonus")
        << "worked example"
        << "B" << true << "1,2,3,4,5,6,7 | 1,2,3,10,11,12,13 | 1,20,21,22,23,24,25";
    // Values outside 1 to 43 and repeats are handed on as they are. Nothing is filtered or sorted
    // at this step.
    QTest::newRow("lists as the file holds them") << "file lists"
                                                  << "X" << false << "0,255,255,7 | 7,7 | 9";
    QTest::newRow("an empty list is a draw all the same") << "file lists"
                                                          << "Y" << false << "";
    QTest::newRow("a name of several bytes") << "file lists"
                                             << "日本" << true << "200,7,5";
    // The stored name begins with these three bytes but is six long, so a match has to compare
    // lengths too. As no list with the bonus is empty in this table, the empty result means that
    // no draw matched.
    QTest::newRow("a name of several bytes is never a prefix") << "file lists"
                                                               << "日" << true << "";
    // An empty name is not a wildcard for all ball sets.
    QTest::newRow("the empty name matches no letter") << "file lists"
                                                      << "" << true << "";
}

void TestNumberStatistics::lists_of()
{
    QFETCH(QString, table);
    QFETCH(QString, ball_set);
    QFETCH(bool, bonus);
    QFETCH(QString, lists);

    // The table pointer is a temporary that ends with this statement, so the gathered lists are
    // read afterwards without the test holding the table.
    const BallSetLists result =
        number_statistics::lists_of(*table_named(table), ball_set, list_column(bonus));
    QCOMPARE(describe(result), lists);
}

void TestNumberStatistics::frequency_table_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("ball_set");
    QTest::addColumn<bool>("bonus");
    QTest::addColumn<qsizetype>("draws");
    QTest::addColumn<QString>("rows");

    // The three lists hold 1 three times, 2 and 3 twice and eleven other numbers once. Higher
    // counts come first, and among equal counts the larger number, so 03 stands before 02.
    QTest::newRow("worked example") << "worked example"
                                    << "B" << false << qsizetype(3)
                                    << "01:3 03:2 02:2 24:1 23:1 22:1 21:1 20:1 12:1 11:1 10:1 "
                                       "06:1 05:1 04:1";
    QTest::newRow("worked example with the bonus")
        << "worked example"
        << "B" << true << qsizetype(3)
        << "01:3 03:2 02:2 25:1 24:1 23:1 22:1 21:1 20:1 13:1 12:1 11:1 10:1 07:1 06:1 05:1 04:1";
    // With one draw the counts are all 1, so the order shown comes from the numbers alone.
    QTest::newRow("a single draw: larger numbers first")
        << "worked example"
        << "C" << false << qsizetype(1) << "41:1 40:1 39:1 29:1 19:1 09:1";
    QTest::newRow("a single draw with the bonus")
        << "worked example"
        << "C" << true << qsizetype(1) << "42:1 41:1 40:1 39:1 29:1 19:1 09:1";
    QTest::newRow("equal counts: the larger number first")
        << "worked example"
        << "A" << false << qsizetype(2)
        << "43:1 35:1 34:1 33:1 32:1 31:1 30:1 05:1 04:1 03:1 02:1 01:1";
    QTest::newRow("ball set without draws") << "worked example"
                                            << "J" << false << qsizetype(0) << "";
    // B must not match BB or the other way round: the three draws of B do not show up here, and
    // the single draw of BB is missing from the rows above.
    QTest::newRow("ball sets compare as exact text")
        << "worked example"
        << "BB" << false << qsizetype(1) << "06:1 05:1 04:1 03:1 02:1 01:1";
    // The lists 0,255,255,7 and 7,7 and 9 give 7 three times and 255 twice. A number repeated
    // within one draw counts once per element, not once per draw.
    QTest::newRow("every element counts, whatever its value")
        << "file lists"
        << "X" << false << qsizetype(3) << "07:3 255:2 09:1 00:1";
    QTest::newRow("every element counts, with the bonus")
        << "file lists"
        << "X" << true << qsizetype(3) << "07:3 255:2 09:1 03:1 02:1 01:1 00:1";
    // The draw counts even though it adds no numbers: one draw, no rows.
    QTest::newRow("a ball set whose one list is empty") << "file lists"
                                                        << "Y" << false << qsizetype(1) << "";
    QTest::newRow("a single number") << "file lists"
                                     << "Y" << true << qsizetype(1) << "04:1";
    QTest::newRow("a multi-byte ball set") << "file lists"
                                           << "日本" << false << qsizetype(1) << "200:1 07:1";
    QTest::newRow("table with columns and no rows") << "no rows"
                                                    << "A" << false << qsizetype(0) << "";
    QTest::newRow("table without columns") << "no columns"
                                           << "A" << true << qsizetype(0) << "";
}

void TestNumberStatistics::frequency_table()
{
    QFETCH(QString, table);
    QFETCH(QString, ball_set);
    QFETCH(bool, bonus);
    QFETCH(qsizetype, draws);
    QFETCH(QString, rows);

    const FrequencyTable result = frequencies_of(*table_named(table), ball_set, bonus);
    QCOMPARE(describe(result), rows);
    QCOMPARE(result.draw_count, draws);
    QCOMPARE(result.empty(), rows.isEmpty());
    for (const auto& row : result.rows) {
        // The rate is per draw, not per number drawn: in the worked example 01 has 3 / 3 = 1 and
        // 03 has 2 / 3. Without draws there are no rows, so nothing is divided by zero.
        QCOMPARE(row.rate, double(row.count) / double(draws));
        // The cdf value stays undefined until with_cdf_values() fills it in, because it needs the
        // mean and deviation of the finished counts.
        QVERIFY(std::isnan(row.cdf_value));
    }
}

void TestNumberStatistics::count_summary_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("ball_set");
    QTest::addColumn<bool>("bonus");
    QTest::addColumn<QString>("mean");
    QTest::addColumn<QString>("std");

    // The 14 counts add up to 18, so the mean is 18 / 14 = 1.29. The squares add up to 28, and (28
    // - 18 * 18 / 14) / 13 has the root 0.61. Dividing by 14 instead of 13 would give 0.59, so the
    // row settles on the sample deviation. Numbers that were not drawn are not included as zeros.
    QTest::newRow("worked example") << "worked example"
                                    << "B" << false << "1.29"
                                    << "0.61";
    QTest::newRow("worked example with the bonus") << "worked example"
                                                   << "B" << true << "1.24"
                                                   << "0.56";
    QTest::newRow("a single draw: no spread") << "worked example"
                                              << "C" << false << "1.00"
                                              << "0.00";
    // The sample deviation divides by the number of rows less one, which is zero for a single row,
    // so it is undefined although the mean is not.
    QTest::newRow("a single row: no sample deviation") << "file lists"
                                                       << "Y" << true << "1.00"
                                                       << "nan";
    // Two rows are enough for a deviation, and as both counts are 1 it is zero, not undefined.
    QTest::newRow("two equal counts") << "file lists"
                                      << "日本" << false << "1.00"
                                      << "0.00";
    QTest::newRow("no draws: nothing defined") << "worked example"
                                               << "J" << false << "nan"
                                               << "nan";
    // There is a draw here but no row to average, so the result is the same as without draws.
    QTest::newRow("the draws hold no numbers") << "file lists"
                                               << "Y" << false << "nan"
                                               << "nan";
}

void TestNumberStatistics::count_summary()
{
    QFETCH(QString, table);
    QFETCH(QString, ball_set);
    QFETCH(bool, bonus);
    QFETCH(QString, mean);
    QFETCH(QString, std);

    const auto summary =
        number_statistics::count_summary(frequencies_of(*table_named(table), ball_set, bonus));
    QCOMPARE(fixed(summary.mean, 2), mean);
    QCOMPARE(fixed(summary.std, 2), std);
}

void TestNumberStatistics::cdf_values_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("ball_set");
    QTest::addColumn<bool>("bonus");
    QTest::addColumn<QStringList>("cdf_values");
    QTest::addColumn<QString>("outstanding");

    // The count 3 lies (3 - 1.286) / 0.611 = 2.80 deviations above the mean, which the normal
    // curve turns into 0.99748. Counts of 2 give 0.87871.
    QStringList worked = {"0.99748", "0.87871", "0.87871"};
    // The eleven numbers drawn once share one value, a little below the centre because their count
    // is under the mean.
    for (int i = 0; i < 11; ++i)
        worked << "0.32010";
    QTest::newRow("worked example") << "worked example"
                                    << "B" << false << worked << "01";
    // Just the first value is listed; cdf_values() compares as many rows as are given.
    QStringList with_bonus = {"0.99915"};
    QTest::newRow("worked example with the bonus") << "worked example"
                                                   << "B" << true << with_bonus << "01";
    // Equal counts have a deviation of zero, so there is no distance to measure. The six values
    // are undefined, and no number stands out.
    QTest::newRow("a single draw: every value undefined")
        << "worked example"
        << "C" << false << QStringList(6, "nan") << "";
    QTest::newRow("two equal counts: every value undefined")
        << "file lists"
        << "日本" << false << QStringList(2, "nan") << "";
    // Here the deviation itself is undefined, and the value has to follow it.
    QTest::newRow("one number only: undefined as well")
        << "file lists"
        << "Y" << true << QStringList(1, "nan") << "";
}

void TestNumberStatistics::cdf_values()
{
    QFETCH(QString, table);
    QFETCH(QString, ball_set);
    QFETCH(bool, bonus);
    QFETCH(QStringList, cdf_values);
    QFETCH(QString, outstanding);

    const FrequencyTable frequencies = frequencies_of(*table_named(table), ball_set, bonus);
    const auto summary = number_statistics::count_summary(frequencies);
    // The mean and deviation are passed in rather than worked out again, so they must come from
    // the same frequencies.
    const FrequencyTable result =
        number_statistics::with_cdf_values(frequencies, summary.mean, summary.std);
    // Filling in the values must not change the rows, their counts or their order.
    QCOMPARE(describe(result), describe(frequencies));
    QStringList shown;
    QStringList standing_out;
    for (const auto& row : result.rows) {
        shown << fixed(row.cdf_value, 5);
        if (number_statistics::is_outstanding(row.cdf_value))
            standing_out << two_digits(row.number);
    }
    // mid() cuts the shown values to the number expected. For the rows with "nan" that is the full
    // list.
    QCOMPARE(shown.mid(0, cdf_values.size()), cdf_values);
    QCOMPARE(standing_out.join(' '), outstanding);
}

void TestNumberStatistics::normal_cdf_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");

    QTest::newRow("centre") << 0.0 << 0.5;
    QTest::newRow("one deviation") << 1.0 << 0.8413447460685429;
    QTest::newRow("minus one deviation") << -1.0 << 0.15865525393145705;
    QTest::newRow("the 97.5 % point") << 1.959963984540054 << 0.975;
    // Working this out as 1 minus the upper tail would give zero, because the value at 10 is
    // already rounded to 1 in a double.
    QTest::newRow("far in the lower tail keeps its precision") << -10.0 << 7.619853024160527e-24;
    QTest::newRow("far in the upper tail") << 10.0 << 1.0;
    QTest::newRow("minus infinity") << -inf << 0.0;
    QTest::newRow("plus infinity") << inf << 1.0;
}

void TestNumberStatistics::normal_cdf()
{
    QFETCH(double, x);
    QFETCH(double, expected);
    const double value = number_statistics::normal_cdf(x);
    // The margin is a fraction of the expected value: for 7.6e-24 it is about 7.6e-38, so the far
    // lower tail must be right to about 14 digits. Zero has no such margin and is compared
    // directly.
    if (expected == 0.0)
        QCOMPARE(value, 0.0);
    else
        QVERIFY2(std::abs(value - expected) <= 1e-14 * expected,
                 qPrintable(QString::number(value, 'g', 17)));
    // An undefined input must stay undefined and not turn into a probability.
    QVERIFY(std::isnan(number_statistics::normal_cdf(std::nan(""))));
}

void TestNumberStatistics::outstanding_data()
{
    QTest::addColumn<double>("cdf_value");
    QTest::addColumn<bool>("outstanding");

    QTest::newRow("exactly 0.975: the comparison is strict") << 0.975 << false;
    // nextafter() gives the smallest double above 0.975, so together with the row before it this
    // fixes the limit exactly.
    QTest::newRow("just above 0.975") << std::nextafter(0.975, 1.0) << true;
    QTest::newRow("worked example's 01") << 0.99748 << true;
    QTest::newRow("worked example's 02") << 0.87871 << false;
    // A comparison with NaN is false, so an undefined value does not stand out.
    QTest::newRow("undefined") << std::nan("") << false;
    QTest::newRow("one") << 1.0 << true;
}

void TestNumberStatistics::outstanding()
{
    QFETCH(double, cdf_value);
    QFETCH(bool, outstanding);
    QCOMPARE(number_statistics::is_outstanding(cdf_value), outstanding);
}

void TestNumberStatistics::co_occurrence_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("ball_set");
    QTest::addColumn<bool>("bonus");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("rows");

    // Number 1 is in all three draws of B, so each other number has a co-occurrence equal to its
    // count. The selected number itself is left out of the rows.
    QTest::newRow("worked example, the most frequent number")
        << "worked example"
        << "B" << false << 1
        << "03:2:2 02:2:2 24:1:1 23:1:1 22:1:1 21:1:1 20:1:1 12:1:1 11:1:1 10:1:1 06:1:1 05:1:1 "
           "04:1:1";
    // Number 4 is in the first draw alone, so its five companions have co-occurrence 1. They are
    // then ordered by their count in the ball set, and equal counts by the larger number.
    QTest::newRow("worked example, a selected number")
        << "worked example"
        << "B" << false << 4 << "01:1:3 03:1:2 02:1:2 06:1:1 05:1:1";
    QTest::newRow("worked example with the bonus")
        << "worked example"
        << "B" << true << 4 << "01:1:3 03:1:2 02:1:2 07:1:1 06:1:1 05:1:1";
    QTest::newRow("a single draw: the largest number with the other five")
        << "worked example"
        << "C" << false << 41 << "40:1:1 39:1:1 29:1:1 19:1:1 09:1:1";
    QTest::newRow("a single draw with the bonus: six others")
        << "worked example"
        << "C" << true << 42 << "41:1:1 40:1:1 39:1:1 29:1:1 19:1:1 09:1:1";
    // Number 43 is drawn in ball set A of this table, but the draws of other sets must not count,
    // so nothing is left.
    QTest::newRow("a number drawn with other ball sets only") << "worked example"
                                                              << "B" << false << 43 << "";
    QTest::newRow("ball set without draws") << "worked example"
                                            << "J" << false << 1 << "";
    // Number 7 is in 0,255,255,7 and in 7,7. The two elements 255 count twice, and the second list
    // adds no companion because it holds nothing but the 7 itself.
    QTest::newRow("repeated elements count each time") << "file lists"
                                                       << "X" << false << 7 << "255:2:2 00:1:1";
    // Zero is looked up like any other value. 255 comes before 7 although 7 has the higher count,
    // because the co-occurrence decides first.
    QTest::newRow("number zero from a file") << "file lists"
                                             << "X" << false << 0 << "255:2:2 07:1:3";
    QTest::newRow("no rows") << "no rows"
                             << "A" << false << 1 << "";
}

void TestNumberStatistics::co_occurrence()
{
    QFETCH(QString, table);
    QFETCH(QString, ball_set);
    QFETCH(bool, bonus);
    QFETCH(int, number);
    QFETCH(QString, rows);

    // The table is kept in a variable because two steps read it: the frequencies and the
    // co-occurrences must come from the same draws.
    const DrawTablePtr draws = table_named(table);
    FrequencyTable frequencies = frequencies_of(*draws, ball_set, bonus);
    const auto summary = number_statistics::count_summary(frequencies);
    frequencies = number_statistics::with_cdf_values(frequencies, summary.mean, summary.std);
    const auto result = co_occurrences_of(*draws, frequencies, ball_set, number, bonus);
    QCOMPARE(describe(result), rows);
    // Each row carries its number's figures from the frequency table.
    for (const CoOccurrenceRow& row : result) {
        // The rows are ordered by count and not by number, so the matching one has to be searched
        // for.
        const auto it =
            std::find_if(frequencies.rows.begin(), frequencies.rows.end(),
                         [&](const auto& frequency) { return frequency.number == row.number; });
        // Must come before the iterator is used; a companion without a frequency row would
        // otherwise be read past the end.
        QVERIFY(it != frequencies.rows.end());
        QCOMPARE(row.count, it->count);
        QCOMPARE(row.rate, it->rate);
        // Compared as text because both sides are NaN when the ball set has a single draw, and two
        // NaN values would not compare as equal.
        QCOMPARE(fixed(row.cdf_value, 5), fixed(it->cdf_value, 5));
    }
}

void TestNumberStatistics::co_occurrence_joins_the_given_frequencies()
{
    // A table that changed since the frequencies were computed: counts come from the new table,
    // the other figures from the frequencies, and numbers they lack are left out.
    std::vector<DrawRecord> draws = number_fixture::worked_example();
    // Has to be worked out before the new draw is added, so that these frequencies know nothing of
    // it.
    const FrequencyTable old_frequencies =
        frequencies_of(*DrawTable::from_records(draws), QStringLiteral("B"), false);
    // Gives 1, 2 and 3 one more draw together and brings in 40, 41 and 42, which ball set B did
    // not have before.
    draws.push_back(number_fixture::draw(9, {1, 2, 3, 40, 41, 42}, 43, QStringLiteral("B")));
    const auto result = co_occurrences_of(*DrawTable::from_records(draws), old_frequencies,
                                          QStringLiteral("B"), 1, false);
    // 03 and 02 now occur three times with 1, while their count is still the old 2. The numbers
    // 40, 41 and 42 have no old row to join and are missing.
    QCOMPARE(describe(result),
             "03:3:2 02:3:2 24:1:1 23:1:1 22:1:1 21:1:1 20:1:1 12:1:1 11:1:1 10:1:1 06:1:1 "
             "05:1:1 04:1:1");
}

void TestNumberStatistics::agrees_with_plain_counting_data()
{
    QTest::addColumn<QString>("ball_set");
    QTest::addColumn<bool>("bonus");
    // The generated draws must include at least one for each of these ball sets, since the test
    // reads the first frequency row without checking that there is one.
    for (const char* ball_set : {"A", "E", "J"}) {
        for (bool bonus : {false, true}) {
            QTest::addRow("%s%s", ball_set, bonus ? " with the bonus" : "")
                << QString::fromLatin1(ball_set) << bonus;
        }
    }
}

void TestNumberStatistics::agrees_with_plain_counting()
{
    QFETCH(QString, ball_set);
    QFETCH(bool, bonus);

    const ListColumn list = list_column(bonus);
    const DrawTablePtr draws = table_named("realistic");
    const FrequencyTable frequencies = frequencies_of(*draws, ball_set, bonus);
    const QMap<int, quint64> expected = reference_counts(*draws, ball_set, list);
    QCOMPARE(frequencies.rows.size(), size_t(expected.size()));
    QSet<int> seen;
    for (size_t i = 0; i < frequencies.rows.size(); ++i) {
        const auto& row = frequencies.rows[i];
        // value() gives 0 for a number that was not counted, so a row that should not exist fails
        // here.
        QCOMPARE(row.count, expected.value(row.number));
        seen.insert(row.number);
        if (i > 0) {
            const auto& before = frequencies.rows[i - 1];
            // The order is strict: a higher count first, then the larger number. Two neighbouring
            // rows for the same number would fail.
            QVERIFY(before.count > row.count
                    || (before.count == row.count && before.number > row.number));
        }
    }
    // Together with the equal number of rows, this shows that no number is missing and none is
    // listed twice.
    QCOMPARE(seen.size(), expected.size());

    // The first row has the highest count, so this number gives the co-occurrence check plenty of
    // draws to work on.
    const quint8 top = frequencies.rows.front().number;
    const auto co = co_occurrences_of(*draws, frequencies, ball_set, top, bonus);
    QMap<int, quint64> expected_co = reference_counts(*draws, ball_set, list, top);
    // The plain count includes the selected number, which co_occurrence_table() leaves out, so it
    // is removed before the sizes are compared.
    expected_co.remove(top);
    QCOMPARE(co.size(), size_t(expected_co.size()));
    for (const CoOccurrenceRow& row : co)
        QCOMPARE(row.co_occurrence, expected_co.value(row.number));
}

QTEST_APPLESS_MAIN(TestNumberStatistics)
#include "tst_number_statistics.moc"
