// The data file's load and save of 1,000,000 draws against the raw Parquet read and write of the
// same file, interleaved in one run, and the heap a load takes at its peak against the finished
// table's own size. Times are medians; the ratios are what to compare between machines.
//   bench_data_file [ROWS]
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <new>
#include <vector>

#include "draws/atomic_file.h"
#include "draws/data_file.h"
#include "draws/draw_table.h"
#include "parquet/reader.h"
#include "parquet/writer.h"
#include "support/draw_generator.h"
#include "support/timing.h"

// Every allocation through operator new is counted, so that the peak of a load is known to the
// byte (the table, the file's bytes, the decoder's buffers and whatever the conversion copies).
namespace {

std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};

void* counted_alloc(size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const size_t live =
        g_live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    size_t peak = g_peak.load(std::memory_order_relaxed);
    while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
    return p;
}

void counted_free(void* p)
{
    if (!p)
        return;
    g_live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

void* operator new(size_t size)
{
    return counted_alloc(size);
}
void* operator new[](size_t size)
{
    return counted_alloc(size);
}
void operator delete(void* p) noexcept
{
    counted_free(p);
}
void operator delete[](void* p) noexcept
{
    counted_free(p);
}
void operator delete(void* p, size_t) noexcept
{
    counted_free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    counted_free(p);
}

namespace {

double ms_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The bytes the table's columns hold (their capacities, as that is what they occupy).
size_t table_bytes(const DrawTable& table)
{
    const DrawTable::Columns& c = table.columns();
    auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    size_t total = bytes(c.times) + c.ball_set_chars.capacity() + bytes(c.ball_set_offsets)
                   + bytes(c.numbers_values) + bytes(c.numbers_offsets) + bytes(c.with_bonus_values)
                   + bytes(c.with_bonus_offsets);
    for (const auto& column : c.numbers)
        total += bytes(column);
    return total;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    constexpr int kRuns = 11;
    QTemporaryDir dir;
    const QString path = dir.filePath("loto6.parquet");
    const std::string raw_path = QFile::encodeName(dir.filePath("raw.parquet")).toStdString();
    const std::string file = QFile::encodeName(path).toStdString();

    const DrawTablePtr table = DrawTable::from_records(bench::plausible_draws(rows));
    if (!data_file::save(path, *table)) {
        std::fprintf(stderr, "could not save %s\n", file.c_str());
        return 1;
    }
    // The raw write writes the table as the raw read gives it: the same columns, the same file.
    const parquet::Table raw_table = parquet::read_file(file);

    std::vector<double> raw_read, load, raw_write, save;
    auto time_raw_read = [&] {
        auto start = std::chrono::steady_clock::now();
        const parquet::Table t = parquet::read_file(file);
        raw_read.push_back(ms_since(start));  // freed after the clock stops, as below
        return t.num_rows == uint64_t(rows);
    };
    auto time_load = [&] {
        auto start = std::chrono::steady_clock::now();
        const auto loaded = data_file::load(path);
        load.push_back(ms_since(start));
        return loaded && (*loaded)->row_count() == rows;
    };
    auto time_raw_write = [&] {
        auto start = std::chrono::steady_clock::now();
        parquet::write_file(raw_path, raw_table);
        raw_write.push_back(ms_since(start));
        return true;
    };
    auto time_save = [&] {
        auto start = std::chrono::steady_clock::now();
        const bool saved = bool(data_file::save(path, *table));
        save.push_back(ms_since(start));
        return saved;
    };
    // Each pair goes in turns, one first in even runs and the other in odd ones.
    for (int run = 0; run < kRuns; ++run) {
        const bool ok = run % 2 == 0
                            ? time_raw_read() && time_load() && time_raw_write() && time_save()
                            : time_load() && time_raw_read() && time_save() && time_raw_write();
        if (!ok) {
            std::fprintf(stderr, "a read, load or save failed\n");
            return 1;
        }
    }

    // The save's parts: the view of the table, the encoding, and the atomic replace with its syncs.
    std::vector<double> convert, encode, publish;
    for (int run = 0; run < kRuns; ++run) {
        auto start = std::chrono::steady_clock::now();
        const auto view = data_file::to_parquet(*table);
        convert.push_back(ms_since(start));
        start = std::chrono::steady_clock::now();
        const std::vector<uint8_t> bytes = parquet::write_buffer(view);
        encode.push_back(ms_since(start));
        start = std::chrono::steady_clock::now();
        const auto replaced =
            atomic_file::replace(path, QByteArrayView(reinterpret_cast<const char*>(bytes.data()),
                                                      qsizetype(bytes.size())));
        publish.push_back(ms_since(start));
        if (!replaced) {
            std::fprintf(stderr, "replace failed\n");
            return 1;
        }
    }

    const size_t before = g_live.load();
    g_peak.store(before);
    size_t own = 0;
    {
        const auto loaded = data_file::load(path);
        own = table_bytes(**loaded);
    }
    const size_t peak = g_peak.load() - before;

    std::printf("%d draws, median of %d, interleaved (ms)\n", rows, kRuns);
    std::printf("  raw Parquet read   %8.1f   load %8.1f   load / read   %.2f\n",
                bench::median(raw_read), bench::median(load),
                bench::median(load) / bench::median(raw_read));
    std::printf("  raw Parquet write  %8.1f   save %8.1f   save / write  %.2f\n",
                bench::median(raw_write), bench::median(save),
                bench::median(save) / bench::median(raw_write));
    std::printf("  save's parts: to_parquet %.1f, encode %.1f, atomic replace and syncs %.1f\n",
                bench::median(convert), bench::median(encode), bench::median(publish));
    std::printf("  load's peak heap %.1f MB, the table's own size %.1f MB, peak / size %.2f\n",
                double(peak) / 1e6, double(own) / 1e6, double(peak) / double(own));
    return 0;
}
