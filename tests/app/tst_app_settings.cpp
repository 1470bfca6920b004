// The user's settings file: the results host read from it and used by "データを取得", a value that
// is not a host ignored with one line, the build's placeholder host never contacted, the defaults
// written without touching what the user set, and the window's size kept between runs and cut down
// to the screen (in child processes of the shipped executable, on offscreen screens of chosen
// sizes).
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

#include "app/app_settings.h"
#include "app/constants.h"
#include "support/app_fixture.h"
#include "support/app_process.h"
#include "support/file_bytes.h"
#include "support/results_page.h"
#include "support/stdout_capture.h"
#include "support/test_http_server.h"

using app_test::AppFixture;

namespace {

const QByteArray kPath = "/loto6/data/list1/index_50.html";
const QString kFailed = QStringLiteral("ウェブサイトからデータを取得できませんでした。");
const std::vector<DrawRecord> kStored = {app_test::sample_draw(5)};

QString ignored_note(const QString& value)
{
    return QStringLiteral("The setting results_host in the [fetch] section of '%1' is not a host "
                          "name with an optional :port and was ignored: '%2'.")
        .arg(app_settings::file_path(), value);
}

// The window part of a settings file; an empty size writes none.
QByteArray window_section(QSize size, bool maximized)
{
    QByteArray text = "[window]\n";
    if (!size.isEmpty())
        text +=
            QStringLiteral("width=%1\nheight=%2\n").arg(size.width()).arg(size.height()).toUtf8();
    return text + (maximized ? "maximized=true\n" : "");
}

}  // namespace

class TestAppSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void the_host_in_the_file_is_fetched_from();
    void a_value_that_is_not_a_host_is_ignored_data();
    void a_value_that_is_not_a_host_is_ignored();
    void the_placeholder_host_is_not_contacted_data();
    void the_placeholder_host_is_not_contacted();
    void defaults_fill_in_what_the_file_lacks();
    void a_settings_file_that_cannot_be_written_is_reported();
    void the_window_size_is_kept_and_fitted_to_the_screen_data();
    void the_window_size_is_kept_and_fitted_to_the_screen();

private:
    // Writes `text` as the whole settings file.
    void write_settings(const QByteArray& text);

    std::unique_ptr<QTemporaryDir> _config;
};

void TestAppSettings::initTestCase()
{
    // What happens without a host of the user's own depends on the build setting.
    if (QLatin1StringView(constants::RESULTS_HOST)
        != QLatin1StringView(constants::kResultsHostPlaceholder))
        QSKIP("this build names a real results site");
    gui_test::use_application_font();
}

void TestAppSettings::init()
{
    // A fresh configuration folder for each test: the file never exists before it starts.
    _config = std::make_unique<QTemporaryDir>();
    QVERIFY(_config->isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, _config->path());
    QCOMPARE(app_settings::file_path(), _config->filePath(QStringLiteral("Orvinda/orvinda.ini")));
}

void TestAppSettings::cleanup()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    _config.reset();
}

void TestAppSettings::write_settings(const QByteArray& text)
{
    QVERIFY(QDir().mkpath(QFileInfo(app_settings::file_path()).path()));
    file_bytes::write(app_settings::file_path(), text);
}

void TestAppSettings::the_host_in_the_file_is_fetched_from()
{
    TestHttpServer server;
    const QList<DrawRecord> page = sample_draws(50, 1001);
    server.serve(kPath, {http_answer(200, standard_page(page).toUtf8())});
    const QString host = QUrl(server.url(QStringLiteral("/"))).authority();
    write_settings("[fetch]\nresults_host=" + host.toUtf8() + "\n");

    AppFixture app;
    const QString out = capture_stdout([&] { app.open(); });
    QCOMPARE(program_lines(out), QStringList());
    app.click(app.button("button_fetch"));
    QTRY_COMPARE_WITH_TIMEOUT(app.status()->text(),
                              QStringLiteral("ウェブサイトから 50 件のデータを取得しました。"),
                              15000);
    QCOMPARE(server.requested_paths(), QList<QByteArray>{kPath});
    QCOMPARE(table_text(*app.vars().df), records_text(page));
}

void TestAppSettings::a_value_that_is_not_a_host_is_ignored_data()
{
    QTest::addColumn<QByteArray>("value");  // as the file holds it
    QTest::addColumn<QString>("shown");     // as the line on standard output quotes it
    // Values that each point at the local server, if they were taken, but are not a host.
    QTest::newRow("an address") << QByteArray("http://@HOST@") << "http://@HOST@";
    QTest::newRow("a path after the port") << QByteArray("@HOST@/x") << "@HOST@/x";
    QTest::newRow("a blank inside") << QByteArray("\"@HOST@ \"") << "@HOST@ ";
    QTest::newRow("a list") << QByteArray("@HOST@,@HOST@") << "@HOST@,@HOST@";
    QTest::newRow("a port without digits") << QByteArray("@HOST@:") << "@HOST@:";
    QTest::newRow("empty") << QByteArray("") << "";
}

void TestAppSettings::a_value_that_is_not_a_host_is_ignored()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, shown);
    TestHttpServer server;
    server.serve(kPath, {http_answer(200, standard_page(sample_draws(50, 1001)).toUtf8())});
    const QString host = QUrl(server.url(QStringLiteral("/"))).authority();
    write_settings("[fetch]\nresults_host=" + value.replace("@HOST@", host.toUtf8()) + "\n");
    shown.replace(QStringLiteral("@HOST@"), host);

    AppFixture app(&kStored);
    QString out = capture_stdout([&] { app.open(); });
    QCOMPARE(program_lines(out), QStringList{ignored_note(shown)});
    // The build's host is used instead: the placeholder, so the fetch fails at once.
    out = capture_stdout([&] { app.click(app.button("button_fetch")); });
    QCOMPARE(app.status()->text(), kFailed);
    QCOMPARE(program_lines(out), QStringList{app_settings::placeholder_host_notice()});
    QCOMPARE(server.requested_paths(), QList<QByteArray>());
}

void TestAppSettings::the_placeholder_host_is_not_contacted_data()
{
    QTest::addColumn<QByteArray>("file");  // the settings file before the start; empty: none
    QTest::newRow("no settings file") << QByteArray();
    QTest::newRow("the placeholder in the file")
        << QByteArray("[fetch]\nresults_host=") + constants::kResultsHostPlaceholder + "\n";
}

void TestAppSettings::the_placeholder_host_is_not_contacted()
{
    QFETCH(QByteArray, file);
    if (!file.isEmpty())
        write_settings(file);
    AppFixture app(&kStored);
    QString out = capture_stdout([&] { app.open(); });
    QCOMPARE(program_lines(out), QStringList());
    const DrawTablePtr before = app.vars().df;

    // A download would report on the status line only once its worker is done; here the failure
    // is there when the click returns, so nothing was started.
    out = capture_stdout([&] { app.click(app.button("button_fetch")); });
    QCOMPARE(app.status()->text(), kFailed);
    QCOMPARE(program_lines(out), QStringList{app_settings::placeholder_host_notice()});
    QVERIFY(app_settings::placeholder_host_notice().contains(
        QStringLiteral("'%1'").arg(_config->filePath(QStringLiteral("Orvinda/orvinda.ini")))));
    QCOMPARE(app.vars().df, before);
    // Each try says it again.
    out = capture_stdout([&] { app.click(app.button("button_fetch")); });
    QCOMPARE(program_lines(out).size(), 1);
}

void TestAppSettings::defaults_fill_in_what_the_file_lacks()
{
    write_settings("[fetch]\nresults_host=127.0.0.1:8080\n[window]\nwidth=1000\n");
    QVERIFY(app_settings::write_defaults());
    const QSettings settings(app_settings::file_path(), QSettings::IniFormat);
    QCOMPARE(settings.value("fetch/results_host").toString(), QString("127.0.0.1:8080"));
    QCOMPARE(settings.value("window/width").toInt(), 1000);
    QCOMPARE(settings.value("window/height").toInt(), 600);
    QCOMPARE(settings.value("window/maximized").toBool(), false);
    QCOMPARE(app_settings::results_host().host, QString("127.0.0.1:8080"));
    // A width without a height is no size: the default stands until both are there.
    QCOMPARE(app_settings::window_state().size, QSize(1000, 600));
}

void TestAppSettings::a_settings_file_that_cannot_be_written_is_reported()
{
    // The folder the file belongs in is a regular file.
    file_bytes::write(_config->filePath(QStringLiteral("Orvinda")), "not a folder");
    const std::expected<void, Error> written = app_settings::write_defaults();
    QVERIFY(!written);
    QCOMPARE(written.error().kind, ErrorKind::WriteFailed);
    QCOMPARE(written.error().detail, QStringLiteral("The settings file '%1' could not be written.")
                                         .arg(app_settings::file_path()));
    // Reading such a file gives the defaults.
    QCOMPARE(app_settings::window_state().size, app_settings::kDefaultWindowSize);
    QVERIFY(app_settings::results_host().is_placeholder());
}

void TestAppSettings::the_window_size_is_kept_and_fitted_to_the_screen_data()
{
    QTest::addColumn<QSize>("screen");    // in device pixels
    QTest::addColumn<QString>("scale");   // QT_SCALE_FACTOR
    QTest::addColumn<QSize>("saved");     // empty: no size in the file
    QTest::addColumn<bool>("maximized");  // as saved
    QTest::addColumn<QSize>("kept");      // the size in the file after the run

    const QSize wide(1920, 1080);
    QTest::newRow("first run") << wide << "1" << QSize() << false << QSize(800, 600);
    QTest::newRow("restored") << wide << "1" << QSize(1000, 700) << false << QSize(1000, 700);
    QTest::newRow("restored maximised")
        << wide << "1" << QSize(1000, 700) << true << QSize(1000, 700);
    QTest::newRow("larger than the screen")
        << QSize(1024, 768) << "1" << QSize(3000, 2000) << false << QSize(1024, 768);
    QTest::newRow("smaller than the smallest")
        << wide << "1" << QSize(300, 200) << false << QSize(800, 600);
    // 1280 x 720 at a scale of 1.5 leaves 853 x 480 logical pixels: not even the smallest size
    // (800 x 600) fits, so the window is cut down to the screen's height.
    QTest::newRow("scaled, small screen")
        << QSize(1280, 720) << "1.5" << QSize() << false << QSize(800, 480);
    QTest::newRow("scaled, small screen, maximised")
        << QSize(1280, 720) << "1.5" << QSize() << true << QSize(800, 480);
}

void TestAppSettings::the_window_size_is_kept_and_fitted_to_the_screen()
{
    QFETCH(QSize, screen);
    QFETCH(QString, scale);
    QFETCH(QSize, saved);
    QFETCH(bool, maximized);
    QFETCH(QSize, kept);

    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString screens = work.filePath(QStringLiteral("screens.json"));
    file_bytes::write(screens, QStringLiteral(R"({"windowFrameMargins": false, "screens": [
        {"name": "only", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                                   .arg(screen.width())
                                   .arg(screen.height())
                                   .toUtf8());
    AppProcess app;
    QVERIFY(QDir().mkpath(QFileInfo(app.settings_path()).path()));
    file_bytes::write(app.settings_path(), window_section(saved, maximized));

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") + screens);
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    QVERIFY(app.start(QStringLiteral(APP_PATH), {}, work.path(), environment));
    QTRY_VERIFY_WITH_TIMEOUT(app.catches(SIGTERM), 60000);
    QVERIFY(app.send(SIGTERM));
    QVERIFY(app.wait_for_end(30000));
    QCOMPARE(app.process().exitCode(), 0);

    // What the window was at close is what the file keeps: its size when not maximised.
    const QSettings settings(app.settings_path(), QSettings::IniFormat);
    QCOMPARE(QSize(settings.value("window/width").toInt(), settings.value("window/height").toInt()),
             kept);
    QCOMPARE(settings.value("window/maximized").toBool(), maximized);
}

QTEST_MAIN(TestAppSettings)
#include "tst_app_settings.moc"
