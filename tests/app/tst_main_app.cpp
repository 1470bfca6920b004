#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "app/helper.h"
#include "app/main_app.h"
#include "app/main_screen.h"
#include "draws/data_file.h"
#include "support/node_tools.h"
#include "support/stdout_capture.h"

namespace {

QJsonObject read_json(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

}  // namespace

class TestMainApp : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void window_settings();
    void escape_leaves_the_application_open();
    void resources_resolve_against_the_working_directory();
    void close_without_changes_writes_the_same_draws_back();
    void start_without_data_file_and_close_writes_nothing();
    void polars_file_survives_start_and_close();
    void console_reports_data_file_trouble_data();
    void console_reports_data_file_trouble();

private:
    std::unique_ptr<QTemporaryDir> _dir;
    QString _previous;
};

void TestMainApp::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    _previous = QDir::currentPath();
    QDir::setCurrent(_dir->path());
}

void TestMainApp::cleanup()
{
    QDir::setCurrent(_previous);
}

void TestMainApp::window_settings()
{
    MainApp app;
    QWidget* window = app.open_window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), QString("Orvinda"));
    QCOMPARE(window->size(), QSize(800, 600));
    QCOMPARE(window->minimumSize(), QSize(800, 600));
    window->resize(400, 300);
    QCOMPARE(window->size(), QSize(800, 600));
    QVERIFY(window->findChild<MainScreen*>("main_screen"));
}

void TestMainApp::escape_leaves_the_application_open()
{
    MainApp app;
    QWidget* window = app.open_window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(window->isVisible());
}

void TestMainApp::resources_resolve_against_the_working_directory()
{
    QVERIFY(!is_packaged());
    QCOMPARE(get_resource_path("images"), QDir(_dir->path()).filePath("images"));
    QCOMPARE(get_resource_path("LICENSE.TXT"), QDir(_dir->path()).filePath("LICENSE.TXT"));
}

void TestMainApp::close_without_changes_writes_the_same_draws_back()
{
    const DrawTablePtr stored = DrawTable::from_records(
        {{999, 1, 2, 3, 4, 5, 6, 7, "A"}, {1000, 8, 9, 10, 11, 12, 13, 14, "B"}});
    QVERIFY(data_file::save("loto6.parquet", *stored));
    {
        MainApp app;
        QWidget* window = app.open_window();
        QCOMPARE(app.shared_vars().df->row_count(), 2);
        window->close();
        app.on_stop();
    }
    const std::expected<DrawTablePtr, Error> back = data_file::load("loto6.parquet");
    QVERIFY(back);
    QCOMPARE((*back)->row_count(), 2);
    for (qsizetype r = 0; r < 2; ++r)
        QCOMPARE((*back)->row_map(r), stored->row_map(r));
}

void TestMainApp::start_without_data_file_and_close_writes_nothing()
{
    {
        MainApp app;
        app.open_window()->close();
        app.on_stop();
    }
    QVERIFY(!QFile::exists("loto6.parquet"));
}

void TestMainApp::polars_file_survives_start_and_close()
{
    QString error =
        node_tools::run_node_tool("write_peer.mjs", {"--tool", "polars", "--rows", "40", "--out",
                                                     QDir::current().filePath("loto6.parquet")});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = node_tools::run_node_tool(
        "read_peer.mjs", {"--tool", "polars", "--file", QDir::current().filePath("loto6.parquet"),
                          "--out", QDir::current().filePath("before.json")});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    {
        MainApp app;
        QWidget* window = app.open_window();
        QCOMPARE(app.shared_vars().df->row_count(), 40);
        window->close();
        app.on_stop();
    }
    error = node_tools::run_node_tool(
        "read_peer.mjs", {"--tool", "polars", "--file", QDir::current().filePath("loto6.parquet"),
                          "--out", QDir::current().filePath("after.json")});
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const QJsonObject before = read_json("before.json");
    const QJsonObject after = read_json("after.json");
    QCOMPARE(after.value("names"), before.value("names"));
    QCOMPARE(after.value("types").toArray(),
             (QJsonArray{"UInt32", "UInt8", "UInt8", "UInt8", "UInt8", "UInt8", "UInt8", "UInt8",
                         "String", "List(UInt8)", "List(UInt8)"}));
    QCOMPARE(after.value("rows").toArray().size(), 40);
    QCOMPARE(after.value("rows"), before.value("rows"));
}

// What reaches standard output over one run: one line for a data file that cannot be read, one for
// where it went when the table was saved over it, one for a save that failed; nothing otherwise.
void TestMainApp::console_reports_data_file_trouble_data()
{
    QTest::addColumn<QByteArray>("file_bytes");  // what loto6.parquet holds at start; null: absent
    QTest::addColumn<bool>("add_draw");          // whether a draw is added before closing
    QTest::addColumn<bool>("remove_folder");  // whether the working folder vanishes before closing
    QTest::addColumn<QStringList>("line_patterns");

    const QString reason = QStringLiteral("^file is too short to be a Parquet file$");
    const QString kept = QStringLiteral("^The unreadable file 'loto6\\.parquet' was kept as "
                                        "'loto6\\.parquet\\.unreadable-\\d{8}-\\d{6}'\\.$");
    const QString not_saved = QStringLiteral("^Could not save 'loto6\\.parquet': .+$");

    QTest::newRow("no file, nothing added") << QByteArray() << false << false << QStringList();
    QTest::newRow("no file, a draw added") << QByteArray() << true << false << QStringList();
    QTest::newRow("unreadable file, nothing added")
        << QByteArray("junk") << false << false << QStringList{reason};
    QTest::newRow("unreadable file, a draw added")
        << QByteArray("junk") << true << false << QStringList{reason, kept};
    QTest::newRow("working folder removed before the save")
        << QByteArray() << true << true << QStringList{not_saved};
}

void TestMainApp::console_reports_data_file_trouble()
{
    QFETCH(QByteArray, file_bytes);
    QFETCH(bool, add_draw);
    QFETCH(bool, remove_folder);
    QFETCH(QStringList, line_patterns);

    if (!file_bytes.isNull()) {
        QFile file("loto6.parquet");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(file_bytes);
    }
    const QString out = capture_stdout([&] {
        MainApp app;
        app.open_window();
        if (add_draw)
            app.shared_vars().df =
                app.shared_vars().df->appended(DrawRecord{7, 1, 2, 3, 4, 5, 6, 7, "A"});
        if (remove_folder)
            QVERIFY(_dir->remove());
        app.window()->close();
        app.on_stop();
    });
    const QStringList lines = program_lines(out);
    QCOMPARE(lines.size(), line_patterns.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QVERIFY2(QRegularExpression(line_patterns[i]).match(lines[i]).hasMatch(),
                 qPrintable(lines[i]));
    if (add_draw && !remove_folder) {
        const std::expected<DrawTablePtr, Error> saved = data_file::load("loto6.parquet");
        QVERIFY(saved);
        QVERIFY((*saved)->has_times(7));
    }
}

QTEST_MAIN(TestMainApp)
#include "tst_main_app.moc"
