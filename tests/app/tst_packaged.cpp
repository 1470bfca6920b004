// Start-up as the shipped executable does it: resources embedded, so they are found inside the
// program whatever the working directory holds.
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "app/helper.h"
#include "app/main_app.h"
#include "app/my_actionbar.h"
#include "support/gui_test.h"
#include "toolkit/resources.h"

// The tests share one QApplication, set up in main() with the resources and font already
// registered. No test registers them itself.
class TestPackaged : public QObject {
    Q_OBJECT
private slots:
    void resources_come_from_the_program();
    void default_font_is_vl_pgothic();
    void window_icon_and_images_load();
    void data_file_stays_in_the_working_directory();
};

void TestPackaged::resources_come_from_the_program()
{
    QVERIFY(is_packaged());
    // The ":/" prefix is Qt's embedded resource tree, so these paths do not depend on the current
    // folder.
    QCOMPARE(get_resource_path("images"), QString(":/images"));
    QCOMPARE(get_resource_path("LICENSE.TXT"), QString(":/LICENSE.TXT"));
    QFile licence(get_resource_path("LICENSE.TXT"));
    QVERIFY(licence.open(QIODevice::ReadOnly));
    // Reading real text out of the licence shows that its content is embedded, not just its name.
    QVERIFY(QString::fromUtf8(licence.readAll()).contains("https://"));
}

void TestPackaged::default_font_is_vl_pgothic()
{
    QCOMPARE(QApplication::font().family(), QString("VL PGothic"));
    QLabel label(QString::fromUtf8("第 1 回"));
    QCOMPARE(label.font().family(), QString("VL PGothic"));
}

void TestPackaged::window_icon_and_images_load()
{
    QCOMPARE(toolkit::resource_find("image_256.png"), QString(":/images/image_256.png"));
    QCOMPARE(toolkit::resource_find("favicon.ico"), QString(":/images/favicon.ico"));
    QVERIFY(!QImage(toolkit::resource_find("image_256.png")).isNull());
    QVERIFY(!QIcon(toolkit::resource_find("favicon.ico")).isNull());
    // Declared before the guard, so it is destroyed after it: the process leaves the folder first,
    // and only then is the folder deleted.
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    QVERIFY(QDir::setCurrent(dir.path()));
    MainApp app(fetch_data_from_web::fetch_data_from_web);
    QWidget* window = app.open_window();
    QVERIFY(!window->windowIcon().isNull());
    // An icon made from a file name is not null even when the file cannot be decoded, so a pixmap
    // is asked for as well.
    QVERIFY(!window->windowIcon().pixmap(32, 32).isNull());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QImage image = window->grab().toImage();
    QVERIFY(image.save(gui_test::screenshot_path(QStringLiteral("app_window.png"))));
    // The embedded icon is drawn in the action bar, in colour on the bar's grey.
    auto* bar = window->findChild<MyActionBar*>();
    QVERIFY(bar);
    QWidget* icon = bar->app_icon();
    // grab() gives an image in window coordinates, so the icon's corner is mapped to the window
    // first.
    const QRect icon_area(icon->mapTo(window, QPoint(0, 0)), icon->size());
    QVERIFY(gui_test::has_hue_in(image, icon_area, 0, 360));
    // The same area moved right by two icon widths, 64 pixels for an icon 32 wide, must show no
    // colour. The hue found before therefore belongs to the icon and not to the bar.
    QVERIFY(!gui_test::has_hue_in(image, icon_area.translated(icon_area.width() * 2, 0), 0, 360));
    // The status line tells of the missing data file in the embedded font's dark text.
    auto* status = window->findChild<QLabel*>(QStringLiteral("label_status"));
    QCOMPARE(status->text(), QString("'loto6.parquet' が見つかりません。"));
    // Lightness runs from 0 to 255, so below 80 means a dark pixel. One is enough to show that
    // text was drawn.
    QVERIFY(gui_test::any_pixel(image, QRect(status->mapTo(window, QPoint(0, 0)), status->size()),
                                [](const QColor& c) { return c.lightness() < 80; }));
    window->close();
}

void TestPackaged::data_file_stays_in_the_working_directory()
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    QVERIFY(QDir::setCurrent(dir.path()));
    {
        MainApp app(fetch_data_from_web::fetch_data_from_web);
        app.open_window();
        // A change is needed, as closing with an empty table and no data file need not write one.
        app.shared_vars().df =
            app.shared_vars().df->appended(DrawRecord{1, 1, 2, 3, 4, 5, 6, 7, "A"});
        app.window()->close();
        app.on_stop();
    }
    // Looked up by its full path in the scratch folder, so the check does not rest on the current
    // directory.
    QVERIFY(QFile::exists(QDir(dir.path()).filePath("loto6.parquet")));
}

// The order matters: the first call has to come before the QApplication exists, and fonts can be
// registered only once it does. qExec() returns the number of failed tests, which becomes the exit
// status, so zero means success.
int main(int argc, char* argv[])
{
    apply_pre_application_settings();
    QApplication application(argc, argv);
    register_resources_and_font();
    TestPackaged test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_packaged.moc"
