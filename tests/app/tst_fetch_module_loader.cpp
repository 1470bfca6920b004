// The web fetcher as the executable reaches it: the executable does not need the network and HTML
// libraries, the module carries them and exports nothing but its entry point, the loader finds
// the module only in the program's own folders, and a module that cannot be used fails the fetch
// as any failed fetch, the next fetch trying again.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app/fetch_module_loader.h"
#include "fetch/fetch_module.h"
#include "my_dialogs/my_dialogs.h"
#include "support/app_fixture.h"
#include "support/file_bytes.h"
#include "support/on_worker.h"
#include "support/results_page.h"
#include "support/test_http_server.h"

using app_test::AppFixture;

namespace {

const QByteArray kPath = "/loto6/data/list1/index_50.html";
const QString kModuleFile = QStringLiteral(MODULE_FILE);

// The lines `tool` prints on standard output, each trimmed; one line saying so when it fails.
QStringList tool_lines(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment([] {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        return environment;
    }());
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return {QStringLiteral("%1 failed: %2")
                    .arg(tool, QString::fromUtf8(process.readAllStandardError()))};
    QStringList lines;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        lines.append(QString::fromUtf8(line).trimmed());
    return lines;
}

// The shared libraries `file` names in its dynamic section (its NEEDED entries).
QStringList needed_libraries(const QString& file)
{
    QStringList needed;
    static const QRegularExpression kNeeded(QStringLiteral(R"(\(NEEDED\).*\[(.+)\]$)"));
    for (const QString& line : tool_lines(QStringLiteral(READELF), {QStringLiteral("-d"), file})) {
        const QRegularExpressionMatch match = kNeeded.match(line);
        if (match.hasMatch())
            needed.append(match.captured(1));
    }
    return needed;
}

// A local results site serving a page of 50 draws at the results page's path.
struct ResultsSite {
    ResultsSite() { server.serve(kPath, {http_answer(200, standard_page(page).toUtf8())}); }
    QString url() const { return server.url(QString::fromLatin1(kPath)); }

    TestHttpServer server;
    QList<DrawRecord> page = sample_draws(50, 1201);
};

// Puts a copy of the module built with this program at `path`.
bool place_module(const QString& path)
{
    return QDir().mkpath(QFileInfo(path).path()) && QFile::copy(QStringLiteral(MODULE_PATH), path);
}

}  // namespace

class TestFetchModuleLoader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void the_module_alone_needs_the_network_libraries_data();
    void the_module_alone_needs_the_network_libraries();
    void the_executable_starts_without_them_data();
    void the_executable_starts_without_them();
    void the_module_exports_only_its_entry_point();
    void the_module_is_found_in_the_program_folders_only_data();
    void the_module_is_found_in_the_program_folders_only();
    void a_module_that_cannot_be_used_fails_the_fetch_data();
    void a_module_that_cannot_be_used_fails_the_fetch();
    void the_screen_reports_the_failure_and_the_next_fetch_tries_again();
};

void TestFetchModuleLoader::initTestCase()
{
    gui_test::use_application_font();
    my_dialogs::init();
}

void TestFetchModuleLoader::the_module_alone_needs_the_network_libraries_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("library");  // the start of its file name
    QTest::addColumn<bool>("needed");
    for (const char* library : {"libQt6Network.so", "libxml2.so"}) {
        QTest::addRow("executable, %s", library) << QStringLiteral(APP_PATH) << library << false;
        QTest::addRow("module, %s", library) << QStringLiteral(MODULE_PATH) << library << true;
    }
}

void TestFetchModuleLoader::the_module_alone_needs_the_network_libraries()
{
    QFETCH(QString, file);
    QFETCH(QString, library);
    QFETCH(bool, needed);
    const QStringList libraries = needed_libraries(file);
    QVERIFY2(libraries.contains(QStringLiteral("libQt6Core.so.6")),
             qPrintable(libraries.join(u' ')));
    QCOMPARE(
        !libraries.filter(QRegularExpression(u'^' + QRegularExpression::escape(library))).isEmpty(),
        needed);
}

void TestFetchModuleLoader::the_executable_starts_without_them_data()
{
    QTest::addColumn<QString>("library");
    QTest::newRow("Qt Network") << "libQt6Network.so";
    QTest::newRow("libxml2") << "libxml2.so";
}

// Nor does any library the executable needs need them: the whole set the dynamic loader maps at
// start.
void TestFetchModuleLoader::the_executable_starts_without_them()
{
    QFETCH(QString, library);
    const QString ldd = QStandardPaths::findExecutable(QStringLiteral("ldd"));
    QVERIFY(!ldd.isEmpty());
    const QStringList loaded = tool_lines(ldd, {QStringLiteral(APP_PATH)});
    QVERIFY2(!loaded.filter(QStringLiteral("libQt6Widgets.so")).isEmpty(),
             qPrintable(loaded.join(u'\n')));
    QCOMPARE(loaded.filter(library), QStringList());
}

void TestFetchModuleLoader::the_module_exports_only_its_entry_point()
{
    // Symbol table lines: number, value, size, type, binding, visibility, section, name.
    QStringList defined;
    for (const QString& line :
         tool_lines(QStringLiteral(READELF), {QStringLiteral("-W"), QStringLiteral("--dyn-syms"),
                                              QStringLiteral(MODULE_PATH)})) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() < 8 || !fields[0].endsWith(u':'))
            continue;
        bool numbered = false;
        fields[0].chopped(1).toInt(&numbered);
        const QString& name = fields[7];
        // Undefined and local symbols are not exports; the section bounds the linker adds to
        // instrumented builds (coverage counters, sanitizer globals) are no code of ours.
        if (!numbered || fields[6] == u"UND" || fields[4] == u"LOCAL"
            || name.startsWith(u"__start_") || name.startsWith(u"__stop_"))
            continue;
        defined.append(name);
    }
    QCOMPARE(defined, QStringList{QString::fromLatin1(fetch_module::kEntryPoint)});
}

void TestFetchModuleLoader::the_module_is_found_in_the_program_folders_only_data()
{
    // Folders inside a scratch folder, whose folder "work" is the working folder.
    QTest::addColumn<QString>("program");  // the program's folder; empty: not known
    QTest::addColumn<QString>("place");    // the module's folder
    QTest::addColumn<bool>("found");
    const QString installed = QStringLiteral(FETCH_MODULE_FROM_BINDIR);
    QTest::newRow("beside the program, as in the build tree") << "bin"
                                                              << "bin" << true;
    QTest::newRow("where the installation puts it") << "bin"
                                                    << "bin/" + installed << true;
    QTest::newRow("in the working folder") << "bin"
                                           << "work" << false;
    QTest::newRow("in the working folder, the program's folder not known")
        << QString() << "work" << false;
    QTest::newRow("installed beside the working folder, the program's folder not known")
        << QString() << "work/" + installed << false;
}

void TestFetchModuleLoader::the_module_is_found_in_the_program_folders_only()
{
    QFETCH(QString, program);
    QFETCH(QString, place);
    QFETCH(bool, found);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString module = QDir::cleanPath(scratch.filePath(place) + u'/' + kModuleFile);
    QVERIFY2(module.startsWith(scratch.path() + u'/'), qPrintable(module));
    QVERIFY(place_module(module));
    const QString work = scratch.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work));
    const QString previous = QDir::currentPath();
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    QVERIFY(QDir::setCurrent(work));
    const QString program_dir = program.isEmpty() ? QString() : scratch.filePath(program);
    QVERIFY(program.isEmpty() || QDir().mkpath(program_dir));

    ResultsSite site;
    FetchModuleLoader loader(FetchModuleLoader::places_for(program_dir));
    const std::expected<std::vector<DrawRecord>, Error> fetched =
        on_worker([&] { return loader.fetch(site.url(), {}, {}); });
    if (found) {
        QVERIFY2(fetched, qPrintable(fetched.error().detail));
        QCOMPARE(records_text(*fetched), records_text(site.page));
    } else {
        QVERIFY(!fetched);
        QCOMPARE(fetched.error().kind, ErrorKind::FetcherUnavailable);
        QCOMPARE(site.server.requested_paths(), QList<QByteArray>());
    }
}

void TestFetchModuleLoader::a_module_that_cannot_be_used_fails_the_fetch_data()
{
    QTest::addColumn<QString>("copied");      // the file put at the module's place, if any
    QTest::addColumn<QByteArray>("written");  // else these bytes; null: no file at all
    QTest::addColumn<QString>("cause");       // what the detail says besides the file
    QTest::newRow("missing") << QString() << QByteArray() << "is missing";
    QTest::newRow("an empty file") << QString() << QByteArray("") << "could not be loaded";
    QTest::newRow("text") << QString() << QByteArray("not a library\n") << "could not be loaded";
    QTest::newRow("a library without the entry point")
        << QStringLiteral(LIBRARY_WITHOUT_ENTRY_POINT) << QByteArray()
        << QStringLiteral("has no %1").arg(QLatin1StringView(fetch_module::kEntryPoint));
    QTest::newRow("another version")
        << QStringLiteral(MODULE_OF_ANOTHER_VERSION) << QByteArray()
        << QStringLiteral("is of version %1; this program needs version %2")
               .arg(fetch_module::kAbiVersion + 1)
               .arg(fetch_module::kAbiVersion);
}

void TestFetchModuleLoader::a_module_that_cannot_be_used_fails_the_fetch()
{
    QFETCH(QString, copied);
    QFETCH(QByteArray, written);
    QFETCH(QString, cause);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString path = scratch.filePath(kModuleFile);
    if (!copied.isEmpty())
        QVERIFY(QFile::copy(copied, path));
    else if (!written.isNull())
        file_bytes::write(path, written);

    ResultsSite site;
    FetchModuleLoader loader({path});
    // Twice: a failed load is not remembered, and fails again the same way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::expected<std::vector<DrawRecord>, Error> fetched =
            loader.fetch(site.url(), {}, {});
        QVERIFY(!fetched);
        QCOMPARE(fetched.error().kind, ErrorKind::FetcherUnavailable);
        const QString detail = fetched.error().detail;
        QVERIFY2(detail.contains(path) && detail.contains(cause) && !detail.contains(u'\n'),
                 qPrintable(detail));
    }
    QCOMPARE(site.server.requested_paths(), QList<QByteArray>());
}

// As the executable runs it: the status line gives the usual failure, the application goes on, and
// once the module is in place the next click fetches.
void TestFetchModuleLoader::the_screen_reports_the_failure_and_the_next_fetch_tries_again()
{
    QTemporaryDir program_dir;
    QVERIFY(program_dir.isValid());
    ResultsSite site;
    FetchModuleLoader loader(FetchModuleLoader::places_for(program_dir.path()));
    AppFixture app(nullptr, loader.fetcher());
    app.open();
    app.screen()->set_results_url(site.url());

    app.click(app.button("button_fetch"));
    QTRY_COMPARE_WITH_TIMEOUT(app.status()->text(),
                              QStringLiteral("ウェブサイトからデータを取得できませんでした。"),
                              15000);
    QCOMPARE(app.vars().df->row_count(), 0);
    QCOMPARE(site.server.requested_paths(), QList<QByteArray>());

    QVERIFY(place_module(QDir(program_dir.path()).filePath(kModuleFile)));
    app.click(app.button("button_fetch"));
    QTRY_COMPARE_WITH_TIMEOUT(app.status()->text(),
                              QStringLiteral("ウェブサイトから 50 件のデータを取得しました。"),
                              15000);
    QCOMPARE(table_text(*app.vars().df), records_text(site.page));
    QCOMPARE(site.server.requested_paths(), QList<QByteArray>{kPath});
}

QTEST_MAIN(TestFetchModuleLoader)
#include "tst_fetch_module_loader.moc"
