#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

// One draw before it becomes a row of the draw table: typed in on the data management screen or
// scraped from the results page. The integer fields already have the table's column types, so a
// record can only be built from values that fit them.
struct DrawRecord {
    // The six drawn numbers in the order of the columns first_num to sixth_num, then bonus_num.
    static constexpr int kNumberCount = 7;
    static constexpr int kBonusIndex = 6;
    // Every number of a draw lies in 1..kHighestNumber.
    static constexpr int kHighestNumber = 43;
    // The ball sets a draw can be made with, in order.
    static constexpr std::array<char, 10> kBallSets{'A', 'B', 'C', 'D', 'E',
                                                    'F', 'G', 'H', 'I', 'J'};

    // kBallSets as texts ("A" to "J"), as selectors list them.
    static QStringList ball_set_texts()
    {
        QStringList texts;
        for (const char ball_set : kBallSets)
            texts << QString(QLatin1Char(ball_set));
        return texts;
    }

    quint32 times = 0;
    std::array<quint8, kNumberCount> numbers{};
    QString ball_set;

    friend bool operator==(const DrawRecord&, const DrawRecord&) = default;
};
