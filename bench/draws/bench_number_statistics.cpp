// Times the statistics of the by-ball-set screen on 1,000,000 draws: the frequency table of one
// ball set (with the mean, the sample deviation and the normal CDF) and the co-occurrence table of
// its most frequent number; polars computes the same two tables from the same data file in the same
// run, and both answers are compared. Times are the best of several runs inside each process.
//   bench_number_statistics SCRATCH_DIR TOOLS_DIR
// Exits 1 when polars cannot be run, the answers differ, or ours takes more than a tenth of polars'
// time.
#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "draws/data_file.h"
#include "draws/draw_table.h"
#include "draws/number_statistics.h"
#include "support/draw_generator.h"

namespace {

constexpr int kDraws = 1000000;
constexpr int kRepeat = 20;

using number_statistics::ListColumn;

struct Answer {
    number_statistics::FrequencyTable frequencies;
    number_statistics::CountSummary summary;
    std::vector<number_statistics::CoOccurrenceRow> co;
};

Answer compute(const DrawTable& table, const QString& ball_set, ListColumn list)
{
    Answer answer;
    const number_statistics::BallSetLists lists =
        number_statistics::lists_of(table, ball_set, list);
    answer.frequencies = number_statistics::frequency_table(lists);
    answer.summary = number_statistics::count_summary(answer.frequencies);
    answer.frequencies = number_statistics::with_cdf_values(
        std::move(answer.frequencies), answer.summary.mean, answer.summary.std);
    answer.co = number_statistics::co_occurrence_table(lists, answer.frequencies,
                                                       answer.frequencies.rows.front().number);
    return answer;
}

// "n:count ..." and "n:co ..." as the peer writes them.
std::string frequency_pairs(const Answer& answer)
{
    std::string out;
    for (const auto& row : answer.frequencies.rows)
        out +=
            (out.empty() ? "" : " ") + std::to_string(row.number) + ":" + std::to_string(row.count);
    return out;
}

std::string co_pairs(const Answer& answer)
{
    std::string out;
    for (const auto& row : answer.co)
        out += (out.empty() ? "" : " ") + std::to_string(row.number) + ":"
               + std::to_string(row.co_occurrence);
    return out;
}

// The value of `"key":` in a one-line JSON object, as text (strings without their quotes).
std::string json_field(const std::string& json, const std::string& key)
{
    const std::string marker = "\"" + key + "\":";
    size_t at = json.find(marker);
    if (at == std::string::npos)
        return {};
    at += marker.size();
    if (json[at] == '"') {
        const size_t end = json.find('"', at + 1);
        return json.substr(at + 1, end - at - 1);
    }
    const size_t end = json.find_first_of(",}", at);
    return json.substr(at, end - at);
}

std::string run_peer(const std::string& tools, const std::string& file, bool bonus)
{
    const std::string cmd = "cd '" + tools + "' && node interop/stats_peer.mjs --file '" + file
                            + "' --ball-set A --repeat " + std::to_string(kRepeat)
                            + (bonus ? " --bonus" : "");
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe)
        return {};
    std::string out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    if (pclose(pipe) != 0)
        return {};
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_number_statistics SCRATCH_DIR TOOLS_DIR\n");
        return 2;
    }
    const std::string scratch = argv[1], tools = argv[2];
    const std::string file = scratch + "/statistics-1m.parquet";
    const DrawTablePtr table = DrawTable::from_records(bench::plausible_draws(kDraws));
    if (!data_file::save(QString::fromStdString(file), *table)) {
        std::fprintf(stderr, "could not write %s\n", file.c_str());
        return 2;
    }

    std::printf("1,000,000 draws, ball set A: frequency table + co-occurrence of its top number "
                "(ms; orvinda best of %d runs, half before and half after polars; polars best of "
                "%d)\n",
                2 * kRepeat, kRepeat);
    int status = 0;
    for (bool bonus : {false, true}) {
        const ListColumn list = bonus ? ListColumn::NumbersWithBonus : ListColumn::Numbers;
        Answer answer;
        double ours = 1e300;
        auto time_ours = [&] {
            for (int i = 0; i < kRepeat; ++i) {
                const auto start = std::chrono::steady_clock::now();
                answer = compute(*table, QStringLiteral("A"), list);
                ours = std::min(ours, std::chrono::duration<double, std::milli>(
                                          std::chrono::steady_clock::now() - start)
                                          .count());
            }
        };
        // Ours runs before and after the peer, so that a moment of load on a shared machine
        // weighs on both sides alike.
        time_ours();
        const char* what = bonus ? "with the bonus   " : "main numbers only";
        const std::string peer = run_peer(tools, file, bonus);
        time_ours();
        if (peer.empty()) {
            std::printf("  %s  orvinda %7.2f   polars could not be run (npm ci in tools/?)\n", what,
                        ours);
            status = 1;
            continue;
        }
        const double polars = std::stod(json_field(peer, "ms"));
        const bool same = json_field(peer, "frequency") == frequency_pairs(answer)
                          && json_field(peer, "co") == co_pairs(answer)
                          && std::abs(std::stod(json_field(peer, "std")) - answer.summary.std)
                                 < 1e-9 * answer.summary.std;
        std::printf("  %s  orvinda %7.2f   polars %8.2f   polars / orvinda %6.1f   answers %s\n",
                    what, ours, polars, polars / ours, same ? "agree" : "DIFFER");
        if (!same || ours * 10 > polars)
            status = 1;
    }
    return status;
}
