// Times the ball-set information screen's statistics and its refresh before it is shown, with
// 2,000 and 1,000,000 draws, and polars computing the same statistics from the same table in the
// same run (its time excludes reading the file). Two tables of each size: ball sets drawn at
// random from "A" to "J", where the recent run is short, and the same with "J" used only in the
// oldest draw, where the run is the whole table. Our figures are the median and the best of
// several runs.
//   bench_ball_sets SCRATCH_DIR TOOLS_DIR
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/screens/ball_sets/ball_sets_screen.h"
#include "app/shared_vars.h"
#include "datagrid/datagrid.h"
#include "draws/ball_set_statistics.h"
#include "draws/data_file.h"

namespace {

constexpr int kRepeat = 15;

struct Timing {
    double median = 0;
    double best = 0;
};

Timing time_ms(const std::function<void()>& fn)
{
    std::vector<double> ms;
    for (int i = 0; i < kRepeat; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

// Draws 1..count with random ball sets; with `rare_oldest`, "J" only in draw 1.
std::vector<DrawRecord> make_draws(int count, bool rare_oldest)
{
    std::mt19937 random(20240611u + unsigned(count));
    std::vector<DrawRecord> out;
    out.reserve(size_t(count));
    for (int i = 1; i <= count; ++i) {
        const int pick = rare_oldest ? (i == 1 ? 9 : int(random() % 9)) : int(random() % 10);
        out.push_back(DrawRecord{
            quint32(i), {quint8(1 + i % 43), 2, 3, 4, 5, 6, 7}, QString(QChar(u'A' + pick))});
    }
    return out;
}

// Runs the polars script on `file`; null when it cannot be run.
QJsonObject run_polars(const std::string& tools, const std::string& file)
{
    const std::string cmd = "cd '" + tools + "' && node interop/bench_ball_sets.mjs --file '" + file
                            + "' --repeat " + std::to_string(kRepeat);
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe)
        return {};
    QByteArray out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, qsizetype(n));
    if (pclose(pipe) != 0)
        return {};
    return QJsonDocument::fromJson(out).object();
}

// How many draws of `run` are marked as repeating their ball set.
qsizetype duplicated_count(const DrawTable& table, const ball_set_statistics::RecentRun& run)
{
    qsizetype marked = 0;
    for (qsizetype i = 0; i < run.size(); ++i)
        marked += ball_set_statistics::is_duplicated(table, run, i);
    return marked;
}

// Whether polars found the same usage table and run as we did.
bool same_result(const QJsonObject& polars, const DrawTable& table)
{
    const std::vector<ball_set_statistics::BallSetCount> counts =
        ball_set_statistics::ball_set_counts(table);
    const QJsonArray usage = polars.value("usage").toArray();
    if (usage.size() != qsizetype(counts.size()))
        return false;
    for (qsizetype i = 0; i < usage.size(); ++i) {
        const QJsonArray entry = usage[i].toArray();
        if (entry[0].toString() != counts[size_t(i)].ball_set
            || qint64(entry[1].toDouble()) != counts[size_t(i)].count)
            return false;
    }
    const ball_set_statistics::RecentRun run = ball_set_statistics::recent_run(table);
    const qsizetype marked = duplicated_count(table, run);
    const QJsonArray polars_run = polars.value("run").toArray();
    return polars_run[0].toDouble() == double(run.size())
           && polars_run[1].toDouble() == double(table.times(run.row(0)))
           && polars_run[2].toDouble() == double(table.times(run.row(run.size() - 1)))
           && polars.value("duplicated").toDouble() == double(marked);
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_ball_sets SCRATCH_DIR TOOLS_DIR\n");
        return 2;
    }
    const std::string scratch = argv[1], tools = argv[2];

    SharedVars vars;
    QWidget window;
    auto* box = new QVBoxLayout(&window);
    auto* screen = new BallSetsScreen(vars);
    box->addWidget(screen);
    window.resize(800, 600);
    window.show();
    QCoreApplication::processEvents();

    int status = 0;
    std::printf("ball-set statistics (ms, median / best of %d)\n", kRepeat);
    for (const bool rare_oldest : {false, true}) {
        std::printf(rare_oldest ? "J only in the oldest draw (the run is the whole table)\n"
                                : "ball sets at random (a short run)\n");
        for (const int count : {2000, 1000000}) {
            std::vector<DrawRecord> draws = make_draws(count, rare_oldest);
            const DrawTablePtr table = DrawTable::from_records(draws);
            // A second table that differs in its newest draw, so that every refresh shows new
            // rows as it does after an edit.
            draws.back().ball_set = draws.back().ball_set == "A" ? "B" : "A";
            const DrawTablePtr edited = DrawTable::from_records(draws);

            const Timing usage =
                time_ms([&] { (void)ball_set_statistics::ball_set_counts(*table); });
            // Every draw of the run marked, as polars marks them; the screen asks only for the
            // draws in view.
            const Timing run = time_ms(
                [&] { (void)duplicated_count(*table, ball_set_statistics::recent_run(*table)); });
            bool flip = false;
            const Timing refresh = time_ms([&] {
                vars.df = (flip = !flip) ? table : edited;
                screen->on_pre_enter();
            });

            const std::string file = scratch + "/draws-" + std::to_string(count) + ".parquet";
            const QJsonObject polars = data_file::save(QString::fromStdString(file), *table)
                                           ? run_polars(tools, file)
                                           : QJsonObject();
            std::printf("  %9d draws: usage %7.3f / %7.3f, run and marks %7.3f / %7.3f, screen "
                        "refresh %7.3f / "
                        "%7.3f",
                        count, usage.median, usage.best, run.median, run.best, refresh.median,
                        refresh.best);
            if (polars.isEmpty()) {
                std::printf("; polars could not be run (npm ci in tools/?)\n");
                status = 1;
                continue;
            }
            const bool same = same_result(polars, *table);
            std::printf("; polars %7.3f / %7.3f%s\n", polars.value("median_ms").toDouble(),
                        polars.value("best_ms").toDouble(), same ? "" : " (DIFFERENT RESULT)");
            if (!same)
                status = 1;
        }
    }
    return status;
}
