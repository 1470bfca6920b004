// Times the draw table's operations on tables of several sizes. Each figure is the median of
// several runs, in milliseconds.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include "draws/data_file.h"
#include "draws/draw_table.h"
#include "support/timing.h"

namespace {

// Builds a repeatable draw from its number alone. The ball set cycles through A to J by the last
// digit of `times`, so draw 12 gets C.
DrawRecord draw(quint32 times)
{
    // The offsets 0, 5, ... 30 stay below 43, so the seven numbers are distinct and lie in 1 to
    // 43. They are not in ascending order: draw 4 gives 29, 34, 39, 1, 6, 11, 16.
    auto n = [times](int k) { return quint8(1 + (times * 7 + quint32(k) * 5) % 43); };
    return DrawRecord{
        times, n(0), n(1), n(2), n(3), n(4), n(5), n(6), QString(QChar(u'A' + times % 10))};
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("loto6.parquet");
    std::printf("%-28s %12s %12s %12s\n", "operation (ms, median)", "2,000", "100,000",
                "1,000,000");
    struct Row {
        const char* name;
        std::vector<double> ms;
    };
    // The order must match the order of the timings in the loop below, which fill these rows by
    // position.
    std::vector<Row> rows = {{"append (at the end)", {}},
                             {"append (in the middle)", {}},
                             {"replace", {}},
                             {"delete", {}},
                             {"merge of 50 (25 new)", {}},
                             {"grid rows (30 maps)", {}},
                             {"has_times", {}},
                             {"save loto6.parquet", {}},
                             {"load loto6.parquet", {}}};
    for (const quint32 size : {2000u, 100000u, 1000000u}) {
        std::vector<DrawRecord> records;
        records.reserve(size);
        // Every other draw number, so that there are gaps to append into.
        for (quint32 i = 0; i < size; ++i)
            records.push_back(draw(2 * i));
        const DrawTablePtr table = DrawTable::from_records(records);
        const int runs = size >= 1000000 ? 5 : 11;
        // Half of these 50 are already in the table: for size 2,000 they run from 3950 to 3999,
        // where the 25 even ones exist and the 25 odd ones are new.
        std::vector<DrawRecord> fetched;
        for (quint32 i = 0; i < 50; ++i)
            fetched.push_back(draw(2 * size - 50 + i));
        size_t r = 0;
        rows[r++].ms.push_back(
            bench::median_ms(runs, [&] { table->appended(draw(2 * size + 1)); }));
        // An even `size` makes size + 1 a gap halfway through the table, while `size` itself is a
        // stored draw for the replace and delete.
        rows[r++].ms.push_back(bench::median_ms(runs, [&] { table->appended(draw(size + 1)); }));
        rows[r++].ms.push_back(bench::median_ms(runs, [&] { table->replaced(draw(size)); }));
        rows[r++].ms.push_back(bench::median_ms(runs, [&] { table->deleted(size); }));
        rows[r++].ms.push_back(bench::median_ms(runs, [&] { table->merged(fetched); }));
        rows[r++].ms.push_back(bench::median_ms(runs, [&] {
            for (int i = 0; i < 30; ++i)
                table->row_map(table->row_count() - 1 - i);
        }));
        rows[r++].ms.push_back(bench::median_ms(runs, [&] { table->has_times(size); }));
        rows[r++].ms.push_back(
            bench::median_ms(runs, [&] { (void)data_file::save(path, *table); }));
        // Reads the file that the save just above left at `path`, so the save has to come first.
        rows[r++].ms.push_back(bench::median_ms(runs, [&] { (void)data_file::load(path); }));
    }
    // Each row needs exactly one figure per table size, in the order of the header's columns.
    for (const Row& row : rows)
        std::printf("%-28s %12.3f %12.3f %12.3f\n", row.name, row.ms[0], row.ms[1], row.ms[2]);
    return 0;
}
