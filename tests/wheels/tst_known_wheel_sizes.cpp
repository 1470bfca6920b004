#include <QTest>

#include "wheels/known_wheel_sizes.h"

using namespace wheels;

class TestKnownWheelSizes : public QObject {
    Q_OBJECT
private slots:
    void the_table_parses();
    void entries_match_their_sources_data();
    void entries_match_their_sources();
    void bad_tables_are_refused_data();
    void bad_tables_are_refused();
    void every_subset_needs_no_table();
};

void TestKnownWheelSizes::the_table_parses()
{
    const auto parsed = parse_known_sizes(known_sizes_text());
    QVERIFY2(parsed.has_value(), parsed ? "" : parsed.error().c_str());
    QVERIFY(!parsed->empty());
    QCOMPARE(known_sizes().size(), parsed->size());
    for (const KnownSize& k : *parsed) {
        QVERIFY(!k.source.empty());
        // No wheel beats the Schönheim bound.
        if (k.guarantee.t == k.guarantee.m)
            QVERIFY(k.size >= schonheim_bound(k.pool, k.ticket, k.guarantee.t));
    }
}

void TestKnownWheelSizes::entries_match_their_sources_data()
{
    QTest::addColumn<int>("pool");
    QTest::addColumn<int>("t");
    QTest::addColumn<int>("m");
    QTest::addColumn<qulonglong>("size");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("source_part");
    QTest::newRow("C(12,6,3)") << 12 << 3 << 3 << 15ull << true << "Minimum (12,6,3) Covers";
    QTest::newRow("C(10,6,5)") << 10 << 5 << 5 << 50ull << true << "OEIS A066010";
    QTest::newRow("C(13,6,5)") << 13 << 5 << 5 << 245ull << true << "OEIS A066010";
    QTest::newRow("C(18,6,4)") << 18 << 4 << 4 << 236ull << false << "La Jolla";
    QTest::newRow("C(14,6,4)") << 14 << 4 << 4 << 80ull << true << "v1.2";
    QTest::newRow("C(16,6,3)") << 16 << 3 << 3 << 38ull << false << "v1.2";
    QTest::newRow("C(17,6,4)") << 17 << 4 << 4 << 188ull << false << "Bluskov";
    QTest::newRow("C(20,6,3)") << 20 << 3 << 3 << 71ull << false << "LJCR";
}

void TestKnownWheelSizes::entries_match_their_sources()
{
    QFETCH(int, pool);
    QFETCH(int, t);
    QFETCH(int, m);
    QFETCH(qulonglong, size);
    QFETCH(bool, exact);
    QFETCH(QString, source_part);
    const auto k = best_known(pool, {t, m});
    QVERIFY(k.has_value());
    QCOMPARE(qulonglong(k->size), size);
    QCOMPARE(k->exact, exact);
    QVERIFY(QString::fromStdString(k->source).contains(source_part));
}

void TestKnownWheelSizes::bad_tables_are_refused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    const QByteArray header = "pool,ticket,m,t,size,exact,source\n";
    QTest::newRow("empty") << QByteArray() << "no header";
    QTest::newRow("other header") << QByteArray("v,k,t,size\n") << "line 1";
    QTest::newRow("six fields") << header + "12,6,3,3,15,yes\n"
                                << "line 2: not seven";
    QTest::newRow("not a number") << header + "12,6,3,3,x,yes,a\n"
                                  << "line 2: a size";
    QTest::newRow("t above m") << header + "12,6,3,4,15,yes,a\n"
                               << "line 2: not a wheel";
    QTest::newRow("tickets of 5") << header + "12,5,3,3,15,yes,a\n"
                                  << "line 2: not a wheel";
    QTest::newRow("exact maybe") << header + "12,6,3,3,15,maybe,a\n"
                                 << "line 2: exact";
    QTest::newRow("no source") << header + "12,6,3,3,15,yes,\n"
                               << "line 2: no source";
    QTest::newRow("open quote") << header + "\n12,6,3,3,15,yes,\"a\n"
                                << "line 3: a quoted";
}

void TestKnownWheelSizes::bad_tables_are_refused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    const auto parsed = parse_known_sizes(std::string_view(text.constData(), size_t(text.size())));
    QVERIFY(!parsed.has_value());
    QVERIFY2(QString::fromStdString(parsed.error()).startsWith(reason), parsed.error().c_str());
}

void TestKnownWheelSizes::every_subset_needs_no_table()
{
    const auto k = best_known(20, {6, 6});
    QVERIFY(k.has_value());
    QCOMPARE(k->size, binomial(20, 6));
    QVERIFY(k->exact);
    QVERIFY(!best_known(29, {3, 5}).has_value());
}

QTEST_GUILESS_MAIN(TestKnownWheelSizes)
#include "tst_known_wheel_sizes.moc"
