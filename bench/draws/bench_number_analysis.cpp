// Times the number analysis (counts, absences, fair band, chi-square) on tables of several sizes,
// for the choices the screen offers. Each figure is the median of several runs, in milliseconds.
#include <QCoreApplication>

#include <cstdio>
#include <vector>

#include "draws/draw_table.h"
#include "draws/number_analysis.h"
#include "support/draw_generator.h"
#include "support/timing.h"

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
        const DrawTablePtr table = DrawTable::from_records(bench::plausible_draws(int(size)));
        const int runs = size >= 1000000 ? 7 : 21;
        for (size_t c = 0; c < std::size(choices); ++c) {
            volatile double sink = 0;
            ms[c].push_back(bench::median_ms(runs, [&] {
                sink = number_analysis::analyse(*table, choices[c].selection).chi_square;
            }));
        }
    }
    for (size_t c = 0; c < std::size(choices); ++c)
        std::printf("%-32s %12.3f %12.3f %12.3f\n", choices[c].name, ms[c][0], ms[c][1], ms[c][2]);
    return 0;
}
