// Times the CSV export (building the text, and writing the file as the export does: temporary
// file, flush to disk, rename) on tables of several sizes. Each figure is the median of several
// runs, in milliseconds. The export of 1,000,000 draws is to take under 300 ms.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "draws/csv_file.h"
#include "draws/draw_table.h"

namespace {

constexpr double kTargetMs = 300.0;  // for 1,000,000 draws

DrawRecord draw(quint32 times)
{
    auto n = [times](int k) { return quint8(1 + (times * 7 + quint32(k) * 5) % 43); };
    return DrawRecord{
        times, n(0), n(1), n(2), n(3), n(4), n(5), n(6), QString(QChar(u'A' + times % 10))};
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
    QTemporaryDir dir;
    const QString path = dir.filePath("output.csv");
    std::printf("%-28s %12s %12s %12s\n", "CSV export (ms, median)", "2,000", "100,000",
                "1,000,000");
    std::vector<double> text_ms;
    std::vector<double> write_ms;
    bool written = true;
    for (const quint32 size : {2000u, 100000u, 1000000u}) {
        std::vector<DrawRecord> records;
        records.reserve(size);
        for (quint32 i = 1; i <= size; ++i)
            records.push_back(draw(i));
        const DrawTablePtr table = DrawTable::from_records(records);
        const int runs = size >= 1000000 ? 7 : 11;
        text_ms.push_back(median_ms(runs, [&] { (void)csv_file::text(*table); }));
        write_ms.push_back(median_ms(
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
