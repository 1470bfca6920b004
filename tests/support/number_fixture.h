#pragma once

// Draw tables for the number statistics and the by-ball-set screen: the small worked example whose
// figures are known by hand, and a realistic table of many draws.

#include <QString>

#include <algorithm>
#include <array>
#include <vector>

#include "draws/draw_record.h"
#include "support/draw_generator.h"

namespace number_fixture {

inline DrawRecord draw(quint32 times, std::array<quint8, 6> numbers, quint8 bonus,
                       const QString& ball_set)
{
    DrawRecord record{times, {}, ball_set};
    std::copy(numbers.begin(), numbers.end(), record.numbers.begin());
    record.numbers[DrawRecord::kBonusIndex] = bonus;
    return record;
}

// Ball set "B" has three draws: 1 2 3 4 5 6 (bonus 7), 1 2 3 10 11 12 (bonus 13) and
// 1 20 21 22 23 24 (bonus 25). The other draws belong to other ball sets, some of them close to "B"
// in name, and must never count for it. Ball set "C" has a single draw.
//
// Counted without the bonus, "B" gives 14 numbers: 01 three times, 02 and 03 twice, eleven numbers
// once; mean 18 / 14 = 1.29, sample deviation 0.61, and Φ of 01 is 0.99748. With the bonus: 17
// numbers, mean 1.24, deviation 0.56, Φ of 01 0.99915.
inline std::vector<DrawRecord> worked_example()
{
    return {
        draw(1, {1, 2, 3, 4, 5, 6}, 7, QStringLiteral("B")),
        draw(2, {30, 31, 32, 33, 34, 35}, 36, QStringLiteral("A")),
        draw(3, {1, 2, 3, 10, 11, 12}, 13, QStringLiteral("B")),
        draw(4, {1, 2, 3, 4, 5, 6}, 7, QStringLiteral("BB")),
        draw(5, {1, 20, 21, 22, 23, 24}, 25, QStringLiteral("B")),
        draw(6, {1, 2, 3, 4, 5, 6}, 7, QStringLiteral("b")),
        draw(7, {9, 19, 29, 39, 40, 41}, 42, QStringLiteral("C")),
        draw(8, {1, 2, 3, 4, 5, 43}, 8, QStringLiteral("A")),
    };
}

// `count` draws of plausible numbers (six distinct of 1 to 43, a bonus distinct from them) with the
// ball sets "A" to "J" at random, as a long history looks; the benchmarks' generator.
inline std::vector<DrawRecord> realistic_draws(int count, quint32 seed = 20240601)
{
    return bench::plausible_draws(count, seed);
}

}  // namespace number_fixture
