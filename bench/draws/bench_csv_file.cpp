// Times the CSV export (building the text, and writing the file as the export does: temporary
// file, flush to disk, rename) on tables of several sizes. Each figure is the median of several
// runs, in milliseconds. The export of 1,000,000 draws is to take under 300 ms.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include "draws/csv_file.h"
#include "draws/draw_table.h"
#include "support/draw_generator.h"
#include "support/timing.h"

namespace {

constexpr double kTargetMs = 300.0;  // for 1,000,000 draws

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("output.csv");
    std::printf("%-28s %12s %12s %12s\n", "CSV export (ms, median)", "2,000", "100,000",
                "1,000,000");
    std::vector<double> text_ms;
    std::vector<double> write_ms;
    bool written = true;
    for (const quint32 size : {2000u, 100000u, 1000000u}) {
        const DrawTablePtr table = DrawTable::from_records(bench::plausible_draws(int(size)));
        const int runs = size >= 1000000 ? 7 : 11;
        text_ms.push_back(bench::median_ms(runs, [&] { (void)csv_file::text(*table); }));
        write_ms.push_back(bench::median_ms(
            runs, [&] { written = csv_file::write(path, *table).has_value() && written; }));
    }
    std::printf("%-28s %12.3f %12.3f %12.3f\n", "text", text_ms[0], text_ms[1], text_ms[2]);
    std::printf("%-28s %12.3f %12.3f %12.3f\n", "write the file", write_ms[0], write_ms[1],
                write_ms[2]);
    if (!written) {
        std::printf("the export failed\n");
        return 1;
    }
    std::printf("1,000,000 draws: %.1f ms, target under %.0f ms: %s\n", write_ms[2], kTargetMs,
                write_ms[2] < kTargetMs ? "met" : "NOT met");
    return 0;
}
