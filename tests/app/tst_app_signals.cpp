// The application ended from outside: a terminate, interrupt or hang-up signal closes it as the
// user would, so the draw table is saved as at any close; and closing ends the process promptly
// even while a download trickles on. The application runs in a child process, as its executable.
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include "draws/data_file.h"
#include "support/app_fixture.h"
#include "support/app_process.h"
#include "support/results_page.h"
#include "support/test_http_server.h"

namespace {

const std::vector<DrawRecord> kStored = {app_test::sample_draw(100), app_test::sample_draw(101)};

}  // namespace

class TestAppSignals : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void a_signal_saves_the_typed_draw_data();
    void a_signal_saves_the_typed_draw();
    void the_executable_saves_on_a_signal_data();
    void the_executable_saves_on_a_signal();
    void closing_stops_a_trickling_download();
    void a_fetch_without_a_thread_fails_and_the_application_goes_on();

private:
    // Starts `program` in the scratch folder, with the home and configuration folders in others.
    void start(const QString& program, const QStringList& arguments);
    QString data_path() const { return _dir->filePath(QStringLiteral("loto6.parquet")); }
    QProcess& child() { return _app->process(); }

    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<AppProcess> _app;
};

void TestAppSignals::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    QVERIFY(data_file::save(data_path(), *DrawTable::from_records(kStored)));
}

void TestAppSignals::cleanup()
{
    _app.reset();
}

void TestAppSignals::start(const QString& program, const QStringList& arguments)
{
    _app = std::make_unique<AppProcess>();
    QVERIFY2(_app->start(program, arguments, _dir->path()), qPrintable(child().errorString()));
}

void TestAppSignals::a_signal_saves_the_typed_draw_data()
{
    QTest::addColumn<int>("signal_number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestAppSignals::a_signal_saves_the_typed_draw()
{
    QFETCH(int, signal_number);
    start(QStringLiteral(APP_CHILD_PATH), {QStringLiteral("add"), QStringLiteral("777")});
    QTRY_VERIFY_WITH_TIMEOUT(_app->output().contains("ready\n"), 60000);
    QVERIFY(_app->send(signal_number));
    QTRY_COMPARE_WITH_TIMEOUT(child().state(), QProcess::NotRunning, 30000);
    QCOMPARE(child().exitStatus(), QProcess::NormalExit);
    QCOMPARE(child().exitCode(), 0);
    QCOMPARE(_app->output(), QByteArray("ready\n"));  // nothing went wrong on the way out

    const std::expected<DrawTablePtr, Error> saved = data_file::load(data_path());
    QVERIFY(saved);
    const DrawTable& table = **saved;
    QCOMPARE(table.row_count(), qsizetype(kStored.size() + 1));
    for (qsizetype r = 0; r < qsizetype(kStored.size()); ++r)
        QCOMPARE(table.record(r), kStored[size_t(r)]);
    QCOMPARE(table.record(qsizetype(kStored.size())),
             (DrawRecord{777, {1, 2, 3, 4, 5, 6, 7}, QStringLiteral("A")}));
}

void TestAppSignals::the_executable_saves_on_a_signal_data()
{
    a_signal_saves_the_typed_draw_data();
}

// The shipped executable, untouched: it writes the table back (a new file takes the old one's
// place) and exits normally.
void TestAppSignals::the_executable_saves_on_a_signal()
{
    QFETCH(int, signal_number);
    const ino_t before = file_inode(data_path());
    QVERIFY(before != 0);
    start(QStringLiteral(APP_PATH), {});
    // Its handlers are in place once the event loop is about to run.
    QTRY_VERIFY_WITH_TIMEOUT(_app->catches(signal_number), 60000);
    QVERIFY(_app->send(signal_number));
    QTRY_COMPARE_WITH_TIMEOUT(child().state(), QProcess::NotRunning, 30000);
    QCOMPARE(child().exitStatus(), QProcess::NormalExit);
    QCOMPARE(child().exitCode(), 0);
    QVERIFY(file_inode(data_path()) != before);
    const std::expected<DrawTablePtr, Error> saved = data_file::load(data_path());
    QVERIFY(saved);
    QCOMPARE((*saved)->row_count(), qsizetype(kStored.size()));
    for (qsizetype r = 0; r < qsizetype(kStored.size()); ++r)
        QCOMPARE((*saved)->record(r), kStored[size_t(r)]);
}

// A server that sends the page's body one byte a second would keep a fetch, and with it a process
// that waits for its workers, alive for as long as the page lasts; closing must not wait for it.
void TestAppSignals::closing_stops_a_trickling_download()
{
    const QByteArray answer = http_answer(200, standard_page(sample_draws(50, 900)).toUtf8());
    TestHttpServer server;
    server.serve("/results.html", trickling_body(answer, 1000));
    start(QStringLiteral(APP_CHILD_PATH), {QStringLiteral("fetch"), server.url("/results.html")});
    QTRY_VERIFY_WITH_TIMEOUT(_app->output().contains("ready\n"), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(server.requested_paths().size(), 1, 30000);

    QVERIFY(_app->send(SIGTERM));
    // The page takes more than half an hour to arrive; the process ends long before.
    QTRY_COMPARE_WITH_TIMEOUT(child().state(), QProcess::NotRunning, 20000);
    QCOMPARE(child().exitStatus(), QProcess::NormalExit);
    QCOMPARE(child().exitCode(), 0);
    // What the fetch would have merged never arrived; the table was saved as it was.
    const std::expected<DrawTablePtr, Error> saved = data_file::load(data_path());
    QVERIFY(saved);
    QCOMPARE((*saved)->row_count(), qsizetype(kStored.size()));
}

// A system out of threads refuses the fetch's worker: the fetch fails as any other would, and the
// application carries on and saves at close.
void TestAppSignals::a_fetch_without_a_thread_fails_and_the_application_goes_on()
{
    start(QStringLiteral(APP_CHILD_PATH),
          {QStringLiteral("fetch-without-threads"), QStringLiteral("http://127.0.0.1:1/never")});
    QTRY_VERIFY_WITH_TIMEOUT(_app->output().contains("ready\n"), 60000);
    QCOMPARE(QString::fromUtf8(_app->output()),
             QStringLiteral("ウェブサイトからデータを取得できませんでした。\nready\n"));
    QVERIFY(_app->send(SIGTERM));
    QTRY_COMPARE_WITH_TIMEOUT(child().state(), QProcess::NotRunning, 30000);
    QCOMPARE(child().exitStatus(), QProcess::NormalExit);
    QCOMPARE(child().exitCode(), 0);
    QVERIFY(data_file::load(data_path()));
}

QTEST_MAIN(TestAppSignals)
#include "tst_app_signals.moc"
