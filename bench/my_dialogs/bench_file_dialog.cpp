// Times the file dialog on a folder of many files: opening it (and how long the window stops
// answering while the folder is read), switching the file-type filter, and typing a location.
// Runs on the offscreen platform.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

#include "my_dialogs/dialog_layout.h"
#include "my_dialogs/file_browser.h"
#include "my_dialogs/file_selection_dialog.h"
#include "my_dialogs/my_dialogs.h"
#include "toolkit/spinner.h"
#include "toolkit/text_field.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The longest time the event loop went without running a 1 ms timer: how long the window would
// not have answered the user.
class StallWatch : public QObject {
public:
    StallWatch()
    {
        _timer.setInterval(1);
        connect(&_timer, &QTimer::timeout, this, [this] {
            const double gap = ms_since(_last);
            _longest = std::max(_longest, gap);
            _last = Clock::now();
        });
    }
    void start()
    {
        _longest = 0;
        _last = Clock::now();
        _timer.start();
    }
    double stop()
    {
        _timer.stop();
        return _longest;
    }

private:
    QTimer _timer;
    Clock::time_point _last;
    double _longest = 0;
};

// Runs the event loop until `done` holds; false after 60 s.
template <typename Done>
bool run_until(Done done)
{
    const auto start = Clock::now();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (ms_since(start) > 60000)
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    my_dialogs::init();
    const int files = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    const QString big = dir.path() + "/big";
    QDir().mkpath(big);
    QDir().mkpath(dir.path() + "/elsewhere");
    // Half of them CSV files, so that switching the filter changes what is listed.
    for (int i = 0; i < files; ++i) {
        QFile file(big
                   + QString("/file%1.%2").arg(i, 5, 10, QChar('0')).arg(i % 2 ? "txt" : "csv"));
        file.open(QIODevice::WriteOnly);
    }
    QWidget window;
    window.resize(800, 600);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    StallWatch stalls;
    stalls.start();
    auto t = Clock::now();
    auto* dialog = new my_dialogs::SaveFileDialog(
        [](const QStringList&) {}, {}, "CSV ファイルを出力", "出力", true, {0.9, 0.9}, {720, 540},
        big, "output.csv", "csv", {{"CSV ファイル", {"*.csv"}}, {"すべてのファイル", {"*"}}});
    dialog->show();
    const double open = ms_since(t);
    my_dialogs::FileBrowser* browser = dialog->content()->filechooser();
    const auto listed = [&] {
        return browser->model()->rowCount(browser->list_view()->rootIndex());
    };
    if (!run_until([&] { return listed() == files / 2 + 1; }))
        return 1;
    const double loaded = ms_since(t);
    const double open_stall = stalls.stop();

    // Filter: the type selector's change to the browser listing the new set.
    auto* types = dialog->content()->findChild<toolkit::Spinner*>("spinner_type");
    QCoreApplication::processEvents();
    t = Clock::now();
    types->set_text("すべてのファイル");
    QCoreApplication::processEvents();
    const double filter_all = ms_since(t);
    if (listed() != files + 1)
        return 1;
    t = Clock::now();
    types->set_text("CSV ファイル");
    QCoreApplication::processEvents();
    const double filter_csv = ms_since(t);
    if (listed() != files / 2 + 1)
        return 1;

    // Typed location: Enter in the location field, away and back to the big folder.
    auto* location = dialog->content()->findChild<toolkit::TextField*>("text_current_dir");
    location->setFocus();
    QCoreApplication::processEvents();
    location->setText(dir.path() + "/elsewhere");
    t = Clock::now();
    QTest::keyClick(location, Qt::Key_Return);
    QCoreApplication::processEvents();
    const double type_away = ms_since(t);
    location->setText(big);
    t = Clock::now();
    QTest::keyClick(location, Qt::Key_Return);
    QCoreApplication::processEvents();
    const double type_back = ms_since(t);
    if (browser->path() != big || listed() != files / 2 + 1)
        return 1;

    std::printf("file dialog on %d files (ms): open %.1f, fully listed %.1f, longest stall while "
                "listing %.1f, filter to all %.1f, filter to csv %.1f, typed location away %.1f, "
                "back %.1f\n",
                files, open, loaded, open_stall, filter_all, filter_csv, type_away, type_back);
    dialog->_on_cancel();
    return 0;
}
