// Reads and writes a table of 1,000,000 draws (the draw table's eleven columns) and times polars
// and DuckDB on the same file in the same run, in turns. Times are the best of several runs, inside
// each process.
//   bench_parquet SCRATCH_DIR TOOLS_DIR
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "parquet/reader.h"
#include "parquet/writer.h"
#include "support/timing.h"

namespace {

constexpr uint64_t kRows = 1000000;
constexpr int kRepeat = 3;
constexpr int kRounds = 5;

// Draw-like data: ascending draw numbers, numbers 1 to 43, ball sets "A" to "J".
parquet::Table make_draws()
{
    parquet::Table t;
    t.num_rows = kRows;
    const char* names[] = {"times",      "first_num", "second_num",        "third_num",
                           "fourth_num", "fifth_num", "sixth_num",         "bonus_num",
                           "ball_set",   "numbers",   "numbers_with_bonus"};
    uint64_t state = 42;
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int64_t>((state >> 33) % 43 + 1);
    };
    t.columns.resize(11);
    for (int c = 0; c < 11; ++c) {
        parquet::Column& col = t.columns[c];
        col.name = names[c];
        col.type.kind = c < 8    ? parquet::ColumnKind::Integer
                        : c == 8 ? parquet::ColumnKind::String
                                 : parquet::ColumnKind::IntegerList;
        col.type.bit_width = c == 0 ? 32 : 8;
        col.type.is_signed = false;
    }
    // Each column in its own type, as the reader gives it back.
    std::vector<uint32_t> times(kRows);
    std::vector<std::vector<uint8_t>> numbers(8), lists(2);
    for (uint64_t r = 0; r < kRows; ++r) {
        times[r] = static_cast<uint32_t>(r + 1);
        for (int c = 1; c < 8; ++c)
            numbers[c].push_back(static_cast<uint8_t>(next()));
        t.columns[8].chars.push_back(static_cast<char>('A' + (state >> 40) % 10));
    }
    for (int c = 8; c < 11; ++c)
        t.columns[c].offsets.push_back(0);
    for (uint64_t r = 0; r < kRows; ++r) {
        t.columns[8].offsets.push_back(r + 1);
        for (int c = 9; c < 11; ++c) {
            std::vector<uint8_t>& list = lists[c - 9];
            for (int k = 1; k <= (c == 9 ? 6 : 7); ++k)
                list.push_back(numbers[k][r]);
            t.columns[c].offsets.push_back(list.size());
        }
    }
    t.columns[0].ints = std::move(times);
    for (int c = 1; c < 8; ++c)
        t.columns[c].ints = std::move(numbers[c]);
    for (int c = 9; c < 11; ++c)
        t.columns[c].ints = std::move(lists[c - 9]);
    return t;
}

template <typename F>
double best_ms(F&& f)
{
    double best = 1e300;
    for (int i = 0; i < kRepeat; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                      .count());
    }
    return best;
}

// Runs the peer's timing script and takes "read_ms" and "write_ms" from its one-line JSON answer.
bool peer(const std::string& tools, const std::string& tool, const std::string& file,
          const std::string& scratch, double& read_ms, double& write_ms)
{
    const std::string cmd = "cd '" + tools + "' && node interop/bench_peer.mjs --tool " + tool
                            + " --file '" + file + "' --scratch '" + scratch + "' --repeat "
                            + std::to_string(kRepeat);
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return false;
    char line[4096] = {};
    const bool got = std::fgets(line, sizeof line, p) != nullptr;
    if (pclose(p) != 0 || !got)
        return false;
    return std::sscanf(line, "{\"read_ms\":%lf,\"write_ms\":%lf", &read_ms, &write_ms) == 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_parquet SCRATCH_DIR TOOLS_DIR\n");
        return 2;
    }
    const std::string scratch = argv[1], tools = argv[2];
    const std::string file = scratch + "/draws-1m.parquet";
    const parquet::Table table = make_draws();
    parquet::write_file(file, table);

    // Rounds of ours, polars and DuckDB in turn, so that a busy spell of the machine falls on all
    // of them; each figure is the median of the rounds' best times, each ratio the median of the
    // rounds' ratios.
    const char* const peers[] = {"polars", "duckdb"};
    std::vector<double> read_ms, write_ms;
    std::vector<double> peer_read[2], peer_write[2], read_ratio[2], write_ratio[2];
    for (int round = 0; round < kRounds; ++round) {
        write_ms.push_back(best_ms([&] { parquet::write_file(file, table); }));
        double best_read = 1e300;
        for (int i = 0; i < kRepeat; ++i) {
            // The table is freed after the clock stops, as the peers' tables are.
            const auto t0 = std::chrono::steady_clock::now();
            const parquet::Table t = parquet::read_file(file);
            best_read = std::min(best_read, std::chrono::duration<double, std::milli>(
                                                std::chrono::steady_clock::now() - t0)
                                                .count());
            if (t.num_rows != kRows) {
                std::fprintf(stderr, "read back %llu rows\n",
                             static_cast<unsigned long long>(t.num_rows));
                return 1;
            }
        }
        read_ms.push_back(best_read);
        for (int p = 0; p < 2; ++p) {
            double r = 0, w = 0;
            if (!peer(tools, peers[p], file, scratch, r, w)) {
                std::printf("  %s could not be run (npm ci in tools/?)\n", peers[p]);
                return 1;
            }
            peer_read[p].push_back(r);
            peer_write[p].push_back(w);
            read_ratio[p].push_back(read_ms.back() / r);
            write_ratio[p].push_back(write_ms.back() / w);
        }
    }
    std::printf("1,000,000 draws, %d rounds of best of %d, interleaved (ms)\n", kRounds, kRepeat);
    std::printf("  orvinda  read %8.1f  write %8.1f\n", bench::median(read_ms),
                bench::median(write_ms));
    for (int p = 0; p < 2; ++p)
        std::printf("  %-8s read %8.1f  write %8.1f   our read takes %.2fx its time, our write "
                    "%.2fx\n",
                    peers[p], bench::median(peer_read[p]), bench::median(peer_write[p]),
                    bench::median(read_ratio[p]), bench::median(write_ratio[p]));
    return 0;
}
