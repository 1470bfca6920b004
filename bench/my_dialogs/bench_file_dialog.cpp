// Times the file dialog on a folder of many files: opening it and how long the window stops
// answering while the folder is read, switching the file-type filter, and typing a location.
// Runs on the offscreen platform.
//
// Every figure is given twice: wall time, and the CPU time the GUI thread spent, which is what
// the user waits for on an idle machine (on a busy one the wall time also holds other programs'
// turns). The longest single event the GUI thread handled is how long the window could not
// answer at a stretch.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <time.h>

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

// CPU time of the calling thread, in milliseconds.
double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Notes the longest event the GUI thread handled (outermost dispatches only).
class BenchApp : public QApplication {
public:
    using QApplication::QApplication;

    double longest_cpu = 0;
    double longest_wall = 0;

    void reset() { longest_cpu = longest_wall = 0; }

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (_depth > 0)
            return QApplication::notify(receiver, event);
        ++_depth;
        const auto wall = Clock::now();
        const double cpu = thread_cpu_ms();
        const bool result = QApplication::notify(receiver, event);
        longest_cpu = std::max(longest_cpu, thread_cpu_ms() - cpu);
        longest_wall = std::max(longest_wall, ms_since(wall));
        --_depth;
        return result;
    }

private:
    int _depth = 0;
};

// The wall and GUI-thread CPU time from construction to done().
struct Span {
    Clock::time_point wall = Clock::now();
    double cpu = thread_cpu_ms();
    double wall_ms = 0;
    double cpu_ms = 0;
    void done()
    {
        wall_ms = ms_since(wall);
        cpu_ms = thread_cpu_ms() - cpu;
    }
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

int fail(const char* what, int rows)
{
    std::fprintf(stderr, "benchmark failed: %s (%d rows listed)\n", what, rows);
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApp application(argc, argv);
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
        if (!file.open(QIODevice::WriteOnly))
            return fail("cannot make the folder", 0);
    }
    QWidget window;
    window.resize(800, 600);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return fail("the window never showed", 0);
    QCoreApplication::processEvents();

    // Opening: construction and show, then the event loop until every CSV file is listed.
    application.reset();
    Span open;
    auto* dialog = new my_dialogs::SaveFileDialog({
        .callback = [](const QStringList&) {},
        .title = "CSV ファイルを出力",
        .button_decision_text = "出力",
        .default_dir_path = big,
        .default_file_name = "output.csv",
        .with_extension = "csv",
        .filters = {{"CSV ファイル", {"*.csv"}}, {"すべてのファイル", {"*"}}},
    });
    dialog->show();
    open.done();
    Span listing;
    my_dialogs::FileBrowser* browser = dialog->content()->filechooser();
    const auto listed = [&] {
        return browser->model()->rowCount(browser->list_view()->rootIndex());
    };
    if (!run_until([&] { return listed() == files / 2 + 1; }))
        return fail("the folder was never listed", listed());
    // The model sorts the listing a moment later.
    QTest::qWait(200);
    listing.done();
    const double stall_cpu = application.longest_cpu;
    const double stall_wall = application.longest_wall;

    // Filter: the type selector's change to the browser listing the new set.
    auto* types = dialog->content()->findChild<toolkit::Spinner*>("spinner_type");
    Span filter_all;
    types->set_text("すべてのファイル");
    if (!run_until([&] { return listed() == files + 1; }))
        return fail("every file is never listed", listed());
    filter_all.done();
    Span filter_csv;
    types->set_text("CSV ファイル");
    if (!run_until([&] { return listed() == files / 2 + 1; }))
        return fail("the CSV files are never listed alone", listed());
    filter_csv.done();

    // Typed location: Enter in the location field, away and back to the big folder, until the
    // folder arrived at is listed.
    auto* location = dialog->content()->findChild<toolkit::TextField*>("text_current_dir");
    location->setFocus();
    QCoreApplication::processEvents();
    location->setText(dir.path() + "/elsewhere");
    Span away;
    QTest::keyClick(location, Qt::Key_Return);
    if (!run_until([&] { return browser->path() != big && listed() == 1; }))
        return fail("the other folder is never listed", listed());
    away.done();
    location->setText(big);
    Span back;
    QTest::keyClick(location, Qt::Key_Return);
    if (!run_until([&] { return browser->path() == big && listed() == files / 2 + 1; }))
        return fail("the folder typed is never listed", listed());
    back.done();

    std::printf("file dialog on %d files, wall ms / GUI-thread CPU ms:\n"
                "  open %.1f / %.1f; until listed %.1f / %.1f; longest event while listing "
                "%.1f / %.1f\n"
                "  filter to all files %.1f / %.1f; back to CSV files %.1f / %.1f\n"
                "  typed location away %.1f / %.1f; back to the large folder %.1f / %.1f\n",
                files, open.wall_ms, open.cpu_ms, listing.wall_ms, listing.cpu_ms, stall_wall,
                stall_cpu, filter_all.wall_ms, filter_all.cpu_ms, filter_csv.wall_ms,
                filter_csv.cpu_ms, away.wall_ms, away.cpu_ms, back.wall_ms, back.cpu_ms);
    dialog->_on_cancel();
    return 0;
}
