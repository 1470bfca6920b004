// Times the number analysis (counts, absences, fair band, chi-square) on tables of several sizes,
// for the choices the screen offers. Each figure is the median of several runs, in milliseconds.
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "draws/draw_table.h"
#include "draws/number_analysis.h"

namespace {

// Draws of six distinct numbers and a bonus, from a seeded generator, ball sets A..J at random.
DrawTablePtr random_table(quint32 size)
{
    std::mt19937 random(20261216);
    std::vector<DrawRecord> records;
    records.reserve(size);
    std::array<quint8, 43> pool;
    for (int i = 0; i < 43; ++i)
        pool[size_t(i)] = quint8(i + 1);
    for (quint32 t = 1; t <= size; ++t) {
        for (int i = 0; i < 7; ++i)
            std::swap(pool[size_t(i)], pool[size_t(i) + random() % (43 - size_t(i))]);
        records.push_back(
            DrawRecord{t,
                       {pool[0], pool[1], pool[2], pool[3], pool[4], pool[5], pool[6]},
                       QString(QChar(u'A' + int(random() % 10)))});
    }
    return DrawTable::from_records(records);
}

double median_ms(int runs, const std::function<void()>& fn)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    using number_analysis::Selection;
    const struct {
        const char* name;
        Selection selection;
    } choices[] = {
        {"all ball sets, all draws", {QString(), 0, false}},
        {"ball set A, all draws", {QStringLiteral("A"), 0, false}},
        {"ball set A, bonus", {QStringLiteral("A"), 0, true}},
        {"all ball sets, newest 500", {QString(), 500, false}},
    };
    std::printf("%-32s %12s %12s %12s\n", "number analysis (ms, median)", "2,000", "100,000",
                "1,000,000");
    std::vector<std::vector<double>> ms(std::size(choices));
    for (const quint32 size : {2000u, 100000u, 1000000u}) {
        const DrawTablePtr table = random_table(size);
        const int runs = size >= 1000000 ? 7 : 21;
        for (size_t c = 0; c < std::size(choices); ++c) {
            volatile double sink = 0;
            ms[c].push_back(median_ms(runs, [&] {
                sink = number_analysis::analyse(*table, choices[c].selection).chi_square;
            }));
        }
    }
    for (size_t c = 0; c < std::size(choices); ++c)
        std::printf("%-32s %12.3f %12.3f %12.3f\n", choices[c].name, ms[c][0], ms[c][1], ms[c][2]);
    return 0;
}
