/*
 * Tests how a draw table is counted by ball set and how its recent run is found, the run being the
 * newest draws back to the point where each ball set of the table has appeared. Hand-written rows
 * give exact answers for small tables, while seeded pseudo-random tables are checked against a
 * slow, plain calculation done by the helpers here. A slot ending in _data fills the rows, and Qt
 * Test then runs the slot of the same name once per row. Duplicate flags go by position in the
 * run, not by table row.
 */
#include <QMap>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <numeric>

#include "draws/ball_set_statistics.h"
#include "draws/draw_table.h"

using namespace ball_set_statistics;

namespace {

// A table of draws with the given numbers and ball sets, rows in the given order.
DrawTablePtr make_table(const QList<quint32>& times, const QStringList& ball_sets)
{
    // Entry i of both lists makes one draw, so ball_sets needs at least as many entries as times.
    // The seven numbers are the same in each draw, which leaves the draw number and the ball set
    // as the things that vary.
    std::vector<DrawRecord> records;
    for (qsizetype i = 0; i < times.size(); ++i)
        records.push_back(DrawRecord{times[i], {1, 2, 3, 4, 5, 6, 7}, ball_sets[i]});
    return DrawTable::from_records(records);
}

QList<quint32> one_to(quint32 n)
{
    // Counts upward with n included: one_to(3) gives 1, 2, 3 and one_to(0) an empty list.
    QList<quint32> out;
    for (quint32 t = 1; t <= n; ++t)
        out << t;
    return out;
}

// The recent run found the plain way: newest first, the shortest prefix that holds every ball set.
std::vector<qsizetype> reference_run(const DrawTable& table)
{
    std::vector<qsizetype> newest_first(size_t(table.row_count()));
    std::iota(newest_first.begin(), newest_first.end(), qsizetype(0));
    // The order of these two steps settles ties. A stable ascending sort keeps rows with equal
    // numbers in table order, and the reversal then puts the later row first: times 1, 2, 2 sort
    // to rows 0, 1, 2 and reverse to 2, 1, 0. A stable descending sort would give 2 and 1 the
    // other way round.
    std::stable_sort(newest_first.begin(), newest_first.end(),
                     [&](qsizetype a, qsizetype b) { return table.times(a) < table.times(b); });
    std::reverse(newest_first.begin(), newest_first.end());
    QSet<QString> all;
    for (qsizetype r = 0; r < table.row_count(); ++r)
        all.insert(table.ball_set(r));
    QSet<QString> seen;
    std::vector<qsizetype> run;
    for (const qsizetype row : newest_first) {
        // Tested before the row is added, so the run ends with the row that completes the set, and
        // an empty table, where both sizes are 0, gives an empty run.
        if (seen.size() == all.size())
            break;
        seen.insert(table.ball_set(row));
        run.push_back(row);
    }
    // Rows were gathered newest first; the run under test lists them oldest first.
    std::reverse(run.begin(), run.end());
    return run;
}

std::vector<bool> reference_duplicates(const DrawTable& table, const std::vector<qsizetype>& run)
{
    // Two passes are needed: a draw is flagged when its ball set occurs more than once anywhere in
    // the run, so the counts must be complete before the first flag is set.
    QMap<QString, int> counts;
    for (const qsizetype row : run)
        ++counts[table.ball_set(row)];
    std::vector<bool> out;
    for (const qsizetype row : run)
        out.push_back(counts[table.ball_set(row)] > 1);
    return out;
}

std::vector<bool> to_vector(const QList<bool>& flags)
{
    // Gives the expected flags the same type as the result of duplicated(), so that QCOMPARE can
    // take both.
    return std::vector<bool>(flags.begin(), flags.end());
}

std::vector<bool> duplicated(const DrawTable& table, const RecentRun& run)
{
    std::vector<bool> out;
    // The index handed to is_duplicated is a place in the run, from 0 for its oldest draw, and not
    // a row of the table.
    for (qsizetype i = 0; i < run.size(); ++i)
        out.push_back(is_duplicated(table, run, i));
    return out;
}

}  // namespace

class TestBallSetStatistics : public QObject {
    Q_OBJECT
private slots:
    void counts_data();
    void counts();
    void counts_of_empty_tables();
    void recent_run_data();
    void recent_run();
    void recent_run_of_empty_tables();
    void agrees_with_the_plain_way_data();
    void agrees_with_the_plain_way();
};

void TestBallSetStatistics::counts_data()
{
    QTest::addColumn<QStringList>("ball_sets");  // table order, draws numbered 1, 2, ...
    QTest::addColumn<QStringList>("expected_sets");
    QTest::addColumn<QList<qsizetype>>("expected_counts");

    QTest::newRow("one draw") << QStringList{"C"} << QStringList{"C"} << QList<qsizetype>{1};
    QTest::newRow("one ball set only")
        << QStringList{"E", "E", "E", "E"} << QStringList{"E"} << QList<qsizetype>{4};
    QTest::newRow("one draw in three")
        << QStringList{"B", "A", "B"} << QStringList{"A", "B"} << QList<qsizetype>{1, 2};
    QTest::newRow("ordered by letter, unused sets left out")
        << QStringList{"J", "C", "A", "J", "C", "J"} << QStringList{"A", "C", "J"}
        << QList<qsizetype>{1, 2, 3};
    QTest::newRow("ten ball sets")
        << QStringList{"J", "I", "H", "G", "F", "E", "D", "C", "B", "A", "A"}
        << QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}
        << QList<qsizetype>{2, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Texts group as they are and order by code point: a lower-case letter after the capitals, a
    // character beyond U+FFFF after U+E000 (UTF-16 order would put it first).
    QTest::newRow("arbitrary texts")
        << QStringList{"B", "a", "A", "😀", "\uE000", "", "日本語", "AB", "a", "", ""}
        << QStringList{"", "A", "AB", "B", "a", "日本語", "\uE000", "😀"}
        << QList<qsizetype>{3, 1, 1, 1, 2, 1, 1, 1};
}

void TestBallSetStatistics::counts()
{
    QFETCH(QStringList, ball_sets);
    QFETCH(QStringList, expected_sets);
    QFETCH(QList<qsizetype>, expected_counts);

    const DrawTablePtr table = make_table(one_to(quint32(ball_sets.size())), ball_sets);
    const std::vector<BallSetCount> counts = ball_set_counts(*table);
    QStringList sets;
    QList<qsizetype> numbers;
    double rate_sum = 0.0;
    for (const BallSetCount& c : counts) {
        sets << c.ball_set;
        numbers << c.count;
        // The share is taken of the draws in the table, not of the ball sets: B in two draws out
        // of three has a rate of 2/3.
        QCOMPARE(c.rate, double(c.count) / double(ball_sets.size()));
        rate_sum += c.rate;
    }
    QCOMPARE(sets, expected_sets);
    QCOMPARE(numbers, expected_counts);
    // Shares such as 1/3 have no exact binary form, so their sum is held to 1 within a small
    // tolerance.
    QVERIFY(qAbs(rate_sum - 1.0) < 1e-12);
}

void TestBallSetStatistics::counts_of_empty_tables()
{
    // A table can be empty in two ways, without columns or with columns and no rows, and both must
    // give no counts.
    QVERIFY(ball_set_counts(*DrawTable::without_columns()).empty());
    QVERIFY(ball_set_counts(*DrawTable::with_columns_no_rows()).empty());
    // One draw in three, as a share.
    const std::vector<BallSetCount> counts =
        ball_set_counts(*make_table({1, 2, 3}, {"A", "B", "B"}));
    QCOMPARE(counts.front(), (BallSetCount{"A", 1, 1.0 / 3.0}));
}

void TestBallSetStatistics::recent_run_data()
{
    QTest::addColumn<QList<quint32>>("times");  // table order
    QTest::addColumn<QStringList>("ball_sets");
    QTest::addColumn<QList<qsizetype>>("expected_rows");  // table rows of the run, oldest first
    QTest::addColumn<QList<bool>>("expected_duplicated");

    QTest::newRow("one draw") << QList<quint32>{7} << QStringList{"C"} << QList<qsizetype>{0}
                              << QList<bool>{false};
    QTest::newRow("one ball set only: the newest draw alone")
        << one_to(4) << QStringList{"C", "C", "C", "C"} << QList<qsizetype>{3}
        << QList<bool>{false};
    QTest::newRow("a ball set used only in the oldest draw: the whole table")
        << one_to(5) << QStringList{"J", "A", "B", "A", "B"} << QList<qsizetype>{0, 1, 2, 3, 4}
        << QList<bool>{false, true, true, true, true};
    // Newest first A, B, A, C, B, D: every draw is needed, D and C once, A and B twice.
    QTest::newRow("newest first A B A C B D")
        << one_to(6) << QStringList{"D", "B", "C", "A", "B", "A"}
        << QList<qsizetype>{0, 1, 2, 3, 4, 5} << QList<bool>{false, true, false, true, true, true};
    // Newest first the rows are 6 A, 5 B, 4 A, 3 C, and C completes the three sets. Rows 0 to 2
    // stay out, so the older C in row 2 does not make the C of row 3 a duplicate.
    QTest::newRow("older draws outside the run")
        << one_to(7) << QStringList{"A", "B", "C", "C", "A", "B", "A"}
        << QList<qsizetype>{3, 4, 5, 6} << QList<bool>{false, true, false, true};
    QTest::newRow("ball sets no draw used are not sought")
        << one_to(3) << QStringList{"A", "B", "A"} << QList<qsizetype>{1, 2}
        << QList<bool>{false, false};
    // Compared as text, 999 would come after 1001. The run would then be row 0 (B) and row 2 (A)
    // alone, without row 1.
    QTest::newRow("draw numbers in numeric order")
        << QList<quint32>{999, 1000, 1001} << QStringList{"B", "A", "A"}
        << QList<qsizetype>{0, 1, 2} << QList<bool>{false, true, true};
    // The empty text is a ball set like the others here, and the one that completes the run is
    // used only in the oldest draw.
    QTest::newRow("arbitrary texts")
        << one_to(6) << QStringList{"😀", "x", "", "x", "", "x"}
        << QList<qsizetype>{0, 1, 2, 3, 4, 5} << QList<bool>{false, true, true, true, true, true};
    // If case were folded, the newest draw alone would complete the run.
    QTest::newRow("texts differing only in case")
        << one_to(3) << QStringList{"a", "A", "A"} << QList<qsizetype>{0, 1, 2}
        << QList<bool>{false, true, true};
    // A data file written elsewhere may hold its rows in another order: draws go by number.
    QTest::newRow("rows not in draw order")
        << QList<quint32>{3, 1, 2, 4} << QStringList{"B", "A", "A", "B"}
        << QList<qsizetype>{2, 0, 3} << QList<bool>{false, true, true};
    QTest::newRow("equal draw numbers: the later row is the newer")
        << QList<quint32>{1, 2, 2} << QStringList{"A", "B", "A"} << QList<qsizetype>{1, 2}
        << QList<bool>{false, false};
}

void TestBallSetStatistics::recent_run()
{
    QFETCH(QList<quint32>, times);
    QFETCH(QStringList, ball_sets);
    QFETCH(QList<qsizetype>, expected_rows);
    QFETCH(QList<bool>, expected_duplicated);

    const DrawTablePtr table = make_table(times, ball_sets);
    // The namespace is spelled out because inside this class the bare name finds the test slot,
    // which hides the free function.
    const RecentRun run = ball_set_statistics::recent_run(*table);
    const std::vector<qsizetype> rows = run.rows();
    QCOMPARE(QList<qsizetype>(rows.begin(), rows.end()), expected_rows);
    QCOMPARE(run.size(), expected_rows.size());
    QCOMPARE(duplicated(*table, run), to_vector(expected_duplicated));
    // The oldest draw of a run is never highlighted: its ball set's newest use is that draw.
    QCOMPARE(duplicated(*table, run).front(), false);
}

void TestBallSetStatistics::recent_run_of_empty_tables()
{
    QVERIFY(ball_set_statistics::recent_run(*DrawTable::without_columns()).empty());
    QVERIFY(ball_set_statistics::recent_run(*DrawTable::with_columns_no_rows()).empty());
    // A default-made run has no positions, so no flag is asked for.
    QVERIFY(duplicated(*DrawTable::with_columns_no_rows(), RecentRun()).empty());
}

void TestBallSetStatistics::agrees_with_the_plain_way_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("texts");  // how many distinct ball sets to draw from
    QTest::addColumn<bool>("shuffled");
    QTest::addColumn<quint32>("seed");

    QTest::newRow("2000 draws, ten sets") << 2000 << 10 << false << 1u;
    QTest::newRow("2000 draws, ten sets, rows shuffled") << 2000 << 10 << true << 2u;
    QTest::newRow("500 draws, 300 texts of several lengths") << 500 << 300 << false << 3u;
    QTest::newRow("500 draws, 40 texts, rows shuffled") << 500 << 40 << true << 4u;
    QTest::newRow("50 draws, two sets") << 50 << 2 << false << 5u;
}

void TestBallSetStatistics::agrees_with_the_plain_way()
{
    QFETCH(int, rows);
    QFETCH(int, texts);
    QFETCH(bool, shuffled);
    QFETCH(quint32, seed);

    // A fixed seed per row gives the same table on each execution, so a failing row can be run
    // again unchanged.
    QRandomGenerator random(seed);
    QStringList pool;
    for (int i = 0; i < texts; ++i) {
        // The longer pools stay free of repeats: two indexes with the same i % 50 lie at least 50
        // apart, so their i / 3 differ. Text 0 is あ0, and from i = 30 on the number has two
        // digits, which varies the length.
        pool << (texts <= 10 ? QString(QChar(u'A' + i))
                             : QStringLiteral("%1%2").arg(QChar(u'あ' + i % 50)).arg(i / 3));
    }
    QList<quint32> times = one_to(quint32(rows));
    if (shuffled)
        std::shuffle(times.begin(), times.end(), random);
    QStringList ball_sets;
    for (int i = 0; i < rows; ++i) {
        // Skewed, so that some texts are rare and the run reaches far back.
        const int pick = int(random.bounded(texts) * random.generateDouble());
        // The first factor is at most texts - 1 and the second is below 1, so the cut-off product
        // is a valid index. Low indexes come up more often: 9 times 0.5 picks 4.
        ball_sets << pool[pick];
    }
    const DrawTablePtr table = make_table(times, ball_sets);

    const RecentRun run = ball_set_statistics::recent_run(*table);
    QCOMPARE(run.rows(), reference_run(*table));
    // The plain flags are worked out from the run's own rows, which the line above has just
    // matched with the reference.
    QCOMPARE(duplicated(*table, run), reference_duplicates(*table, run.rows()));

    QMap<QString, qsizetype> expected;
    for (const QString& b : ball_sets)
        ++expected[b];
    QMap<QString, qsizetype> got;
    QString previous;
    for (const BallSetCount& c : ball_set_counts(*table)) {
        // Strictly ascending code points prove the order and also that no ball set is listed
        // twice. The first entry has nothing before it and passes through isEmpty().
        QVERIFY(got.isEmpty() || previous.toUcs4() < c.ball_set.toUcs4());
        previous = c.ball_set;
        got[c.ball_set] = c.count;
    }
    // Comparing the whole maps also catches a ball set that is left out or added.
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(TestBallSetStatistics)
#include "tst_ball_set_statistics.moc"
