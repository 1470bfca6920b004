// What saving soon after a change costs: the GUI thread's time for one change's save (scheduling
// it, handing the table to the worker, taking the outcome back; the write itself runs on the
// worker), the time from the change to the file being replaced, and for comparison the change
// itself (the new table) and the worker's write.
//   bench_table_saver DRAWS [RUNS]
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "app/shared_vars.h"
#include "app/table_saver.h"
#include "draws/data_file.h"
#include "support/draw_generator.h"
#include "support/timing.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of the calling thread: what it spent working, not waiting.
double thread_cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int draws = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("loto6.parquet"));

    SharedVars vars;
    vars.df = DrawTable::from_records(bench::plausible_draws(draws));
    if (!data_file::save(path, *vars.df))
        return 1;
    TableSaver saver(vars, path);
    bool saved = false;
    QObject::connect(&saver, &TableSaver::saved, &application, [&] { saved = true; });

    std::vector<double> change_ms, gui_ms, to_file_ms;
    for (int run = 0; run < runs; ++run) {
        // A change as the screen makes it: a new table with one more draw.
        const DrawRecord record{
            quint32(draws + 1 + run), {1, 2, 3, 4, 5, 6, 7}, QStringLiteral("A")};
        auto t = Clock::now();
        vars.df = vars.df->appended(record);
        change_ms.push_back(ms_since(t));

        saved = false;
        const double cpu_before = thread_cpu_ms();
        const auto changed = Clock::now();
        saver.table_changed();
        while (!saved)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        to_file_ms.push_back(ms_since(changed));
        // Everything this thread did from the change to the report: the waiting is not counted.
        gui_ms.push_back(thread_cpu_ms() - cpu_before);
    }
    const double write_ms = bench::median_ms(runs, [&] { (void)data_file::save(path, *vars.df); });

    std::printf(
        "draws=%d runs=%d change_ms=%.2f gui_thread_per_save_ms=%.3f "
        "change_to_file_replaced_ms=%.1f (of which the delay %lld ms) worker_write_ms=%.1f\n",
        draws, runs, bench::median(change_ms), bench::median(gui_ms), bench::median(to_file_ms),
        (long long)TableSaver::kDelay.count(), write_ms);
    return 0;
}
