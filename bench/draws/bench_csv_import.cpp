// Times the CSV import of 1,000,000 draws as the data management screen runs it: reading, parsing
// and merging the rows into the table on the worker, then counting what changed on the GUI
// thread. Two files: the export's own (UTF-8) and the Japanese layout with a date and
// prize columns in Shift_JIS (CP932), which is decoded first. Each figure is the median of several
// runs, in milliseconds, of wall time and of the process's CPU time (which a machine busy with
// other work leaves about as it is). The whole import is to take under 1 second of wall time.
#include <QCoreApplication>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include "draws/csv_file.h"
#include "draws/csv_import.h"
#include "draws/draw_table.h"
#include "support/draw_generator.h"
#include "support/timing.h"

namespace {

constexpr double kTargetMs = 1000.0;
constexpr int kRows = 1000000;
constexpr int kRuns = 5;

// The Japanese layout of `records`, as results sites give it, in CP932.
QByteArray japanese_file(const std::vector<DrawRecord>& records)
{
    QString text = QStringLiteral(
        "開催回,日付,第1数字,第2数字,第3数字,第4数字,第5数字,第6数字,ボーナス数字,1等口数,"
        "1等賞金,キャリーオーバー,セット球\r\n");
    for (const DrawRecord& r : records) {
        text += QStringLiteral("第%1回,2024/01/04").arg(r.times);
        for (const quint8 n : r.numbers)
            text += u',' + QString::number(n);
        text += QStringLiteral(",1,\"200,000,000\",0,") + r.ball_set + QStringLiteral("\r\n");
    }
    return QStringEncoder("CP932").encode(text);
}

struct Figures {
    bench::WallAndCpu read;
    bench::WallAndCpu merge;
    qsizetype rows = 0;
};

// Reads `path` and merges it into `stored`, as the screen does; each step timed on its own.
Figures time_import(const QString& path, const DrawTablePtr& stored)
{
    Figures figures;
    std::expected<csv_import::Imported, Error> imported;
    figures.read = bench::median_wall_and_cpu_ms(kRuns, [&] { imported = csv_import::read(path); });
    if (!imported)
        return figures;
    figures.merge = bench::median_wall_and_cpu_ms(kRuns, [&] {
        const DrawTablePtr merged = stored->merged(imported->records);
        figures.rows = merged->row_count();
        (void)csv_import::merge_counts(*stored, *merged);
    });
    return figures;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::vector<DrawRecord> records = bench::plausible_draws(kRows);
    const DrawTablePtr table = DrawTable::from_records(records);
    const QString export_path = dir.filePath("export.csv");
    const QString japanese_path = dir.filePath("japanese.csv");
    QFile japanese(japanese_path);
    if (!csv_file::write(export_path, *table) || !japanese.open(QIODevice::WriteOnly)
        || japanese.write(japanese_file(records)) < 0) {
        std::printf("the files could not be written\n");
        return 1;
    }
    japanese.close();
    // A user's table of 2,000 draws, which the file's first 2,000 draws replace.
    const DrawTablePtr stored = DrawTable::from_records(bench::plausible_draws(2000, 11));

    std::printf("%-32s %16s %16s %16s %8s\n", "CSV import, 1,000,000 rows", "read (ms)",
                "merge (ms)", "total (ms)", "file MB");
    std::printf("%-32s %16s %16s %16s\n", "", "wall / CPU", "wall / CPU", "wall / CPU");
    bool met = true;
    for (const auto& [name, path] : {std::pair{"export layout, UTF-8", export_path},
                                     std::pair{"Japanese layout, CP932", japanese_path}}) {
        const Figures f = time_import(path, stored);
        if (f.rows != kRows) {
            std::printf("%s: the import gave %lld rows\n", name, (long long)f.rows);
            return 1;
        }
        const double wall = f.read.wall_ms + f.merge.wall_ms;
        const double cpu = f.read.cpu_ms + f.merge.cpu_ms;
        met = met && wall < kTargetMs;
        std::printf("%-32s %7.0f / %6.0f %7.0f / %6.0f %7.0f / %6.0f %8.1f\n", name, f.read.wall_ms,
                    f.read.cpu_ms, f.merge.wall_ms, f.merge.cpu_ms, wall, cpu,
                    double(QFile(path).size()) / 1e6);
    }
    std::printf("target: the whole import under %.0f ms: %s\n", kTargetMs, met ? "met" : "NOT met");
    return met ? 0 : 1;
}
