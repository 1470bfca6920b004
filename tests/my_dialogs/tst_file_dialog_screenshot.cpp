// Renders the CSV export's save dialog over the application's window, as the user meets it, to
// build/screenshots/save_file_dialog_*.png (the README shows the 800 x 600 one).
#include <QDir>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "my_dialogs/dialog_layout.h"
#include "my_dialogs/file_browser.h"
#include "my_dialogs/file_selection_dialog.h"
#include "my_dialogs/my_dialogs.h"
#include "support/app_fixture.h"
#include "support/gui_test.h"

// Opens the application on sample draws, fills its folder with a few files, shows the save dialog
// over the window and saves a grab of the result as a PNG. It also checks the picture: a grab
// taken before the dialog opens is the baseline for the dimming, and in the list view the pixel
// colour of a row shows the selection. Each data row sets a window size and whether the dialog is
// switched to icons.
class TestFileDialogScreenshot : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void render_over_the_window_data();
    void render_over_the_window();
};

void TestFileDialogScreenshot::initTestCase()
{
    gui_test::use_application_font();
    my_dialogs::init();
}

void TestFileDialogScreenshot::render_over_the_window_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("icons");
    QTest::newRow("800 x 600") << QSize(800, 600) << false;
    QTest::newRow("1280 x 800") << QSize(1280, 800) << false;
    QTest::newRow("icon view, 800 x 600") << QSize(800, 600) << true;
}

void TestFileDialogScreenshot::render_over_the_window()
{
    QFETCH(QSize, size);
    QFETCH(bool, icons);
    std::vector<DrawRecord> draws;
    // Gives 300 draws, numbers 1601 to 1900. The application gets a pointer to the vector, which
    // is therefore declared first so that it outlives the application.
    for (quint32 times = 1601; times <= 1900; ++times)
        draws.push_back(app_test::sample_draw(times));
    app_test::AppFixture app(&draws);
    app.open();
    app.window()->resize(size);
    // A working folder as a user's might look: a few exports, a folder, other files.
    for (const char* folder : {"archive", "exports"})
        QVERIFY(QDir(app.dir()).mkpath(folder));
    for (const char* file : {"output.csv", "loto6_2023.csv", "loto6_2024.csv", "memo.txt"}) {
        QFile f(QDir(app.dir()).filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    // A resize may take effect only after events are processed, so the size is awaited before the
    // baseline is grabbed.
    QTRY_COMPARE(app.window()->size(), size);
    const QImage before = app.window()->grab().toImage();
    auto* dialog = new my_dialogs::SaveFileDialog({
        .callback = [](const QStringList&) {},
        .title = "CSV ファイルを出力",
        .button_decision_text = "出力",
        .default_file_name = "output.csv",
        .with_extension = "csv",
        .filters = {{"CSV ファイル", {"*.csv"}}, {"すべてのファイル", {"*"}}},
    });
    dialog->show(app.window());
    my_dialogs::FileBrowser* browser = dialog->content()->filechooser();
    // Six are "..", the two folders and the three .csv files; memo.txt does not pass the first
    // filter.
    QTRY_COMPARE(browser->entry_names().size(), 6);
    QTRY_COMPARE(browser->entry_names().first(), "..");
    // One file selected, as after a click on it.
    const QModelIndex chosen = browser->entry_index("loto6_2024.csv");
    QListView* view = browser->list_view();
    // The rectangle stays empty until the view has laid out the row, and a click before that would
    // miss it.
    QTRY_VERIFY(!view->visualRect(chosen).isEmpty());
    gui_test::click(view->viewport(), view->visualRect(chosen).center());
    QCOMPARE(browser->selection().size(), 1);
    // The file is selected in the list first, and only then is the view switched.
    if (icons) {
        auto* display = dialog->content()->findChild<QPushButton*>("button_display");
        gui_test::click(display);
        QCOMPARE(browser->view(), my_dialogs::FileBrowser::View::Icon);
    }

    const QImage image = app.window()->grab().toImage();
    // A grab is measured in device pixels: at a ratio of 2, an 800 x 600 window gives 1600 x 1200.
    QCOMPARE(image.size(), size * app.window()->devicePixelRatio());
    // The icon row at 800 x 600 becomes save_file_dialog_icons_800x600.png, so no row overwrites
    // another's picture.
    const QString path =
        gui_test::screenshot_path(QStringLiteral("save_file_dialog%1_%2x%3.png")
                                      .arg(icons ? QStringLiteral("_icons") : QString())
                                      .arg(size.width())
                                      .arg(size.height()));
    QVERIFY(image.save(path));

    // The window is dimmed around the dialog's panel.
    const QRect panel = dialog->view()->panel_geometry();
    // Two opposite corners, bottom left and top right: (2, 597) and (797, 2) at 800 x 600.
    for (const QPoint at : {QPoint(2, size.height() - 3), QPoint(size.width() - 3, 2)}) {
        QVERIFY(!panel.contains(at));
        QVERIFY(gui_test::is_dimmed(before, image, at));
    }
    // In the list the chosen file's row is drawn in the selection colour, another file's is not.
    if (!icons) {
        // Probes four pixels in from the right edge of the row, at mid height, and maps the point
        // from the viewport to the window because the image covers the whole window.
        auto row_probe = [&](const char* name) {
            const QRect rect = view->visualRect(browser->entry_index(name));
            return view->viewport()->mapTo(app.window(),
                                           QPoint(rect.right() - 4, rect.center().y()));
        };
        QCOMPARE(image.pixelColor(row_probe("loto6_2024.csv")).rgb(),
                 my_dialogs::FileBrowser::kSelectedRow.rgb());
        QVERIFY(image.pixelColor(row_probe("memo.txt")).rgb()
                != my_dialogs::FileBrowser::kSelectedRow.rgb());
    }
    // Ends the dialog while the application and its window still exist.
    dialog->_on_cancel();
}

QTEST_MAIN(TestFileDialogScreenshot)
#include "tst_file_dialog_screenshot.moc"
