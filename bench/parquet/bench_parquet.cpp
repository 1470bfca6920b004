// Reads and writes a table of 1,000,000 draws (the draw table's eleven columns) and times polars
// and DuckDB on the same file in the same run. Times are the best of several runs, inside each
// process.
//   bench_parquet SCRATCH_DIR TOOLS_DIR
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "parquet/reader.h"
#include "parquet/writer.h"

namespace {

constexpr uint64_t kRows = 1000000;
constexpr int kRepeat = 5;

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

    const double write_ms = best_ms([&] { parquet::write_file(file, table); });
    size_t rows = 0;
    double read_ms = 1e300;
    for (int i = 0; i < kRepeat; ++i) {
        // The table is freed after the clock stops, as the peers' tables are.
        const auto t0 = std::chrono::steady_clock::now();
        const parquet::Table t = parquet::read_file(file);
        read_ms = std::min(read_ms, std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - t0)
                                        .count());
        rows = t.num_rows;
    }
    if (rows != kRows) {
        std::fprintf(stderr, "read back %zu rows\n", rows);
        return 1;
    }
    std::printf("1,000,000 draws, best of %d (ms)\n", kRepeat);
    std::printf("  orvinda  read %8.1f  write %8.1f\n", read_ms, write_ms);
    int status = 0;
    for (const char* tool : {"polars", "duckdb"}) {
        double peer_read = 0, peer_write = 0;
        if (!peer(tools, tool, file, scratch, peer_read, peer_write)) {
            std::printf("  %-8s could not be run (npm ci in tools/?)\n", tool);
            status = 1;
            continue;
        }
        std::printf(
            "  %-8s read %8.1f  write %8.1f   our read is %.2fx faster, our write %.2fx faster\n",
            tool, peer_read, peer_write, peer_read / read_ms, peer_write / write_ms);
    }
    return status;
}
