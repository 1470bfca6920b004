// Times a recomputation of the by-ball-set screen as a user waits for it: a new ball set chosen,
// to the window painted with the new grids. Runs on the offscreen platform in an 800 x 600 window.
//   bench_by_ball_set_screen [DRAWS]
// Exits 1 when the median recomputation, grid update included, exceeds 5 ms.
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/screens/by_ball_set/by_ball_set_screen.h"
#include "app/shared_vars.h"
#include "datagrid/datagrid.h"
#include "support/draw_generator.h"
#include "toolkit/spinner.h"

namespace {

constexpr int kRuns = 200;
constexpr double kLimitMs = 5.0;

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int draws = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    SharedVars vars;
    vars.df = DrawTable::from_records(bench::plausible_draws(draws));

    QWidget window;
    auto* box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    auto* screen = new ByBallSetScreen(vars);
    box->addWidget(screen);
    window.resize(800, 600);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    screen->on_pre_enter();
    QCoreApplication::processEvents();

    const QStringList ball_sets = screen->spinner_ball_set()->values();
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    std::vector<double> update_times;
    std::vector<double> paint_times;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        // The handler recomputes both views and hands the rows to the grids, which bind the row
        // widgets in view at once.
        screen->spinner_ball_set()->set_text(ball_sets[(run + 1) % ball_sets.size()]);
        const auto updated = Clock::now();
        QCoreApplication::processEvents();
        window.repaint();
        const auto painted = Clock::now();
        update_times.push_back(ms(start, updated));
        paint_times.push_back(ms(updated, painted));
    }
    auto report = [](const char* what, std::vector<double>& times) {
        std::sort(times.begin(), times.end());
        std::printf("  %-36s median %6.2f   90th percentile %6.2f   best %6.2f\n", what,
                    times[times.size() / 2], times[times.size() * 9 / 10], times.front());
        return times[times.size() / 2];
    };
    std::printf("by-ball-set screen with %d draws, a new ball set chosen (ms):\n", draws);
    const double median = report("recomputation with the grid update", update_times);
    report("then the window repainted", paint_times);
    if (grid_data_size(screen->datagrid_frequency_count()->data()) == 0)
        return 1;
    return median <= kLimitMs ? 0 : 1;
}
