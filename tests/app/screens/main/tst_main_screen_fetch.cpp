// "データを取得" end to end: the button, the worker, the local results site, the merge into the
// table, the grid and the status line.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "datagrid/datagrid.h"
#include "datagrid/recycle_view.h"
#include "datagrid/selectable_recycle_box_layout.h"
#include "draws/ticket.h"
#include "my_dialogs/my_dialogs.h"
#include "support/app_fixture.h"
#include "support/results_page.h"
#include "support/test_http_server.h"

using app_test::AppFixture;

namespace {

const QByteArray kPath = "/loto6/data/list1/index_50.html";
const QString kFetching = QStringLiteral("ウェブサイトからデータを取得しています...");
const QString kFailed = QStringLiteral("ウェブサイトからデータを取得できませんでした。");

QString fetched(int count)
{
    return QStringLiteral("ウェブサイトから %1 件のデータを取得しました。").arg(count);
}

// Records every text the status line shows, in order.
// Notes the status line's text when it differs from the last one noted.
void sample_status(QStringList* seen, const QLabel* status)
{
    if (seen->isEmpty() || seen->last() != status->text())
        seen->append(status->text());
}

QStringList* watch_status(QLabel* status)
{
    auto* seen = new QStringList;
    QObject::connect(status, &QObject::destroyed, [seen] { delete seen; });
    auto* timer = new QTimer(status);
    QObject::connect(timer, &QTimer::timeout, status,
                     [status, seen] { sample_status(seen, status); });
    timer->start(0);
    sample_status(seen, status);
    return seen;
}

}  // namespace

class TestMainScreenFetch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void first_fetch_into_an_empty_start_then_again();
    void fetch_corrects_a_stored_draw();
    void newest_first_page_gives_ascending_rows();
    void failures_change_nothing_data();
    void failures_change_nothing();
    void two_fetches_at_once();
    void a_selection_survives_a_fetch();
    void new_draws_that_win_are_named_data();
    void new_draws_that_win_are_named();
    void closing_stops_a_running_fetch();
};

void TestMainScreenFetch::initTestCase()
{
    gui_test::use_application_font();
    my_dialogs::init();
}

void TestMainScreenFetch::first_fetch_into_an_empty_start_then_again()
{
    TestHttpServer server;
    const QList<DrawRecord> page = sample_draws(50, 1951);
    server.serve(kPath, {http_answer(200, standard_page(page).toUtf8())});
    AppFixture app;
    app.open();
    app.screen()->set_results_url(server.url(QString::fromLatin1(kPath)));
    QStringList* seen = watch_status(app.status());

    app.click(app.button("button_fetch"));
    QCOMPARE(app.status()->text(), kFetching);
    // Noted now: the watcher's timer can first run after the answer is in.
    sample_status(seen, app.status());
    QVERIFY(app.button("button_fetch")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(app.status()->text(), fetched(50), 15000);
    // Noted again: the wait above can see the answer before the watcher's timer does.
    sample_status(seen, app.status());
    QCOMPARE(seen->filter(QStringLiteral("ウェブサイト")), (QStringList{kFetching, fetched(50)}));
    QCOMPARE(table_text(*app.vars().df), records_text(page));
    QCOMPARE(grid_data_size(app.grid()->data()), 50);
    QTRY_VERIFY(app.last_row_in_view());

    const DrawTablePtr before = app.vars().df;
    app.click(app.button("button_fetch"));
    QTRY_COMPARE_WITH_TIMEOUT(app.status()->text(), fetched(0), 15000);
    QCOMPARE(table_text(*app.vars().df), table_text(*before));
    QCOMPARE(server.requested_paths().size(), 2);
}

void TestMainScreenFetch::fetch_corrects_a_stored_draw()
{
    const QList<DrawRecord> page = sample_draws(50, 2001);
    std::vector<DrawRecord> stored{DrawRecord{1999, 1, 2, 3, 4, 5, 6, 7, "A"}, page[10]};
    stored[1].numbers[0] = quint8(stored[1].numbers[0] % 43 + 1);  // typed in wrongly
    AppFixture app(&stored);
    TestHttpServer server;
    server.serve(kPath, {http_answer(200, standard_page(page).toUtf8())});
    app.open();
    app.screen()->set_results_url(server.url(QString::fromLatin1(kPath)));

    app.click(app.button("button_fetch"));
    QTRY_COMPARE_WITH_TIMEOUT(app.status()->text(), fetched(49), 15000);
    QCOMPARE(app.vars().df->row_count(), 51);
    QCOMPARE(app.vars().df->record(0), stored[0]);
    QCOMPARE(record_text(app.vars().df->record(11)), record_text(page[10]));
}

void TestMainScreenFetch::newest_first_page_gives_ascending_rows()
{
    QList<DrawRecord> page = sample_draws(50, 300);
    QList<DrawRecord> reversed(page.rbegin(), page.rend());
    TestHttpServer server;
    server.serve(kPath, {http_answer(200, standard_page(reversed).toUtf8())});
    AppFixture app;
    app.open();
    app.screen()->set_results_url(server.url(QString::fromLatin1(kPath)));
    app.click(app.button("button_fetch"));
    QTRY_COMPARE_WITH_TIMEOUT(app.status()->text(), fetched(50), 15000);
    QCOMPARE(table_text(*app.vars().df), records_text(page));
}

void TestMainScreenFetch::failures_change_nothing_data()
{
    QTest::addColumn<QByteArray>("answer");
    const QList<DrawRecord> page = sample_draws(50, 100);
    QString with_dash = standard_page(page);
    with_dash.replace(QStringLiteral("<td>%1</td>").arg(page[40].numbers[2], 2, 10, QChar(u'0')),
                      QStringLiteral("<td>-</td>"));
    QTest::newRow("404") << http_answer(404, "not here");
    QTest::newRow("500") << http_answer(500, standard_page(page).toUtf8());
    QTest::newRow("no heading") << http_answer(
        200, standard_page(page).replace(kResultsHeading, "ロト6").toUtf8());
    QTest::newRow("dash after good rows") << http_answer(200, with_dash.toUtf8());
}

void TestMainScreenFetch::failures_change_nothing()
{
    QFETCH(QByteArray, answer);
    const std::vector<DrawRecord> stored{DrawRecord{7, 1, 2, 3, 4, 5, 6, 7, "A"}};
    AppFixture app(&stored);
    TestHttpServer server;
    server.serve(kPath, {answer});
    app.open();
    app.screen()->set_results_url(server.url(QString::fromLatin1(kPath)));
    const DrawTablePtr before = app.vars().df;
    const GridData grid_before = app.grid()->data();

    app.click(app.button("button_fetch"));
    QTRY_COMPARE_WITH_TIMEOUT(app.status()->text(), kFailed, 15000);
    QCOMPARE(app.vars().df, before);
    QCOMPARE(app.grid()->data(), grid_before);
}

void TestMainScreenFetch::two_fetches_at_once()
{
    const QList<DrawRecord> page = sample_draws(50, 700);
    TestHttpServer server;
    CannedAnswer slow{http_answer(200, standard_page(page).toUtf8())};
    slow.delivery = CannedAnswer::Delivery::Trickle;
    slow.pieces = 10;
    slow.gap_ms = 30;
    server.serve(kPath, slow);
    AppFixture app;
    app.open();
    app.screen()->set_results_url(server.url(QString::fromLatin1(kPath)));

    app.click(app.button("button_fetch"));
    app.click(app.button("button_fetch"));
    QCOMPARE(app.screen()->running_fetch_count(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(server.requested_paths().size(), 2, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(app.screen()->running_fetch_count(), 0, 15000);
    // Both counted from the empty table they started with, the one that ended last included;
    // the table holds each draw once.
    QCOMPARE(app.status()->text(), fetched(50));
    QCOMPARE(table_text(*app.vars().df), records_text(page));
}

void TestMainScreenFetch::a_selection_survives_a_fetch()
{
    const QList<DrawRecord> page = sample_draws(50, 500);
    const std::vector<DrawRecord> stored{DrawRecord{10, 1, 2, 3, 4, 5, 6, 7, "A"}};
    AppFixture app(&stored);
    TestHttpServer server;
    server.serve(kPath, {http_answer(200, standard_page(page).toUtf8())});
    app.open();
    app.screen()->set_results_url(server.url(QString::fromLatin1(kPath)));
    QVERIFY(app.click_row(0));
    app.type("text_2nd_num", "40");

    app.click(app.button("button_fetch"));
    QTRY_COMPARE_WITH_TIMEOUT(app.status()->text(), fetched(50), 15000);
    QCOMPARE(app.screen()->selected_times(), 10);
    QVERIFY(app.button("button_delete")->isEnabled());
    QCOMPARE(app.field("text_times")->text(), QString("10"));
    QCOMPARE(app.field("text_2nd_num")->text(), QString("40"));
}

void TestMainScreenFetch::new_draws_that_win_are_named_data()
{
    QTest::addColumn<QStringList>("planted");  // "times n1 .. n6 bonus"
    QTest::addColumn<QString>("sentence");     // after the fetch's own

    // The page holds the draws 2001 to 2050, 2001 to 2040 stored already; every draw misses the
    // tickets' numbers but those planted. The tickets: いつもの 1..6, then 11..16, then 20..25.
    QTest::newRow("nothing won") << QStringList{} << "";
    QTest::newRow("a stored draw that won is not new") << QStringList{"2010 1 2 3 4 5 6 7"} << "";
    QTest::newRow("one 4等") << QStringList{"2045 1 2 3 4 40 41 42"}
                             << "'第 2045 回' で「いつもの」が 4等に当選しました。";
    QTest::newRow("best first, three named, the rest counted")
        << QStringList{"2042 1 2 3 37 38 39 40", "2044 11 12 13 14 15 16 17", "2046 1 2 3 4 5 40 6",
                       "2048 20 21 22 37 38 39 40"}
        << "'第 2044 回' で「チケット 2」が 1等、'第 2046 回' で「いつもの」が 2等、"
           "'第 2048 回' で「チケット 3」が 5等に当選しました（ほか 1 件）。";
}

void TestMainScreenFetch::new_draws_that_win_are_named()
{
    QFETCH(QStringList, planted);
    QFETCH(QString, sentence);

    QList<DrawRecord> page;
    for (quint32 t = 2001; t <= 2050; ++t)
        page.append(DrawRecord{t, {30, 31, 32, 33, 34, 35, 36}, QStringLiteral("A")});
    for (const QString& line : planted) {
        const QStringList v = line.split(u' ');
        DrawRecord& draw = page[v[0].toInt() - 2001];
        for (int i = 0; i < DrawRecord::kNumberCount; ++i)
            draw.numbers[size_t(i)] = quint8(v[i + 1].toInt());
    }
    const std::vector<DrawRecord> stored(page.begin(), page.begin() + 40);
    AppFixture app(&stored);
    TestHttpServer server;
    server.serve(kPath, {http_answer(200, standard_page(page).toUtf8())});
    app.vars().tickets = {*Ticket::make(std::array{1, 2, 3, 4, 5, 6}, QStringLiteral("いつもの")),
                          *Ticket::make(std::array{11, 12, 13, 14, 15, 16}),
                          *Ticket::make(std::array{20, 21, 22, 23, 24, 25})};
    app.open();
    app.screen()->set_results_url(server.url(QString::fromLatin1(kPath)));

    app.click(app.button("button_fetch"));
    QTRY_COMPARE_WITH_TIMEOUT(app.status()->text(), fetched(10) + sentence, 15000);
}

void TestMainScreenFetch::closing_stops_a_running_fetch()
{
    // The site runs on its own thread here, since closing blocks this one until the worker ends.
    QThread site_thread;
    site_thread.start();
    QObject site_context;
    site_context.moveToThread(&site_thread);
    TestHttpServer* server = nullptr;
    QString url;
    QMetaObject::invokeMethod(
        &site_context,
        [&] {
            server = new TestHttpServer;
            // A byte of the body every 200 ms: the page would take longer than the test may run.
            server->serve(
                kPath, trickling_body(
                           http_answer(200, standard_page(sample_draws(50, 900)).toUtf8()), 200));
            url = server->url(QString::fromLatin1(kPath));
        },
        Qt::BlockingQueuedConnection);
    const auto requests = [&] {
        int count = 0;
        QMetaObject::invokeMethod(
            &site_context, [&] { count = int(server->requested_paths().size()); },
            Qt::BlockingQueuedConnection);
        return count;
    };

    auto app = std::make_unique<AppFixture>();
    app->open();
    app->screen()->set_results_url(url);
    app->click(app->button("button_fetch"));
    QCOMPARE(app->status()->text(), kFetching);
    QTRY_COMPARE_WITH_TIMEOUT(requests(), 1, 15000);
    // Tearing the window down stops the download and joins the worker at once; its result is
    // dropped with the screen.
    app.reset();

    QCOMPARE(requests(), 1);
    QMetaObject::invokeMethod(
        &site_context, [&] { delete server; }, Qt::BlockingQueuedConnection);
    site_thread.quit();
    site_thread.wait();
}

QTEST_MAIN(TestMainScreenFetch)
#include "tst_main_screen_fetch.moc"
