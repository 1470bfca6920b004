#pragma once

// Draws as a long history looks, for the benchmarks: six distinct numbers from 1 to 43 and a bonus
// distinct from them, ball sets "A" to "J" at random, draw numbers from 1. The same seed gives the
// same draws.

#include <QString>

#include <algorithm>
#include <vector>

#include "draws/draw_record.h"

namespace bench {

inline std::vector<DrawRecord> plausible_draws(int count, quint64 seed = 7)
{
    std::vector<DrawRecord> records;
    records.reserve(size_t(count));
    quint64 state = seed;
    auto next = [&state](int bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return int((state >> 33) % quint64(bound));
    };
    const QString ball_sets[10] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    for (int i = 0; i < count; ++i) {
        DrawRecord record{quint32(i + 1), {}, {}};
        for (size_t k = 0; k < record.numbers.size(); ++k) {
            quint8 n = 0;
            do {
                n = quint8(1 + next(43));
            } while (std::find(record.numbers.begin(), record.numbers.begin() + k, n)
                     != record.numbers.begin() + k);
            record.numbers[k] = n;
        }
        record.ball_set = ball_sets[next(10)];
        records.push_back(record);
    }
    return records;
}

}  // namespace bench
