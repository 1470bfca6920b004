#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class DrawTable;

// How often each number was drawn with one ball set, and which numbers were drawn together with a
// given one: pure functions of the draw table, computed in one pass over its columns.
//
// Numbers are whatever the list columns hold (0 to 255); the data file may carry values outside 1
// to 43 and lists of any length, and every element of a list counts once.
namespace number_statistics {

// The list column counted: `numbers` (the six main numbers) or `numbers_with_bonus`.
enum class ListColumn {
    Numbers,
    NumbersWithBonus
};

struct FrequencyRow {
    quint8 number = 0;
    quint64 count = 0;  // elements equal to `number` over the ball set's draws
    double rate = 0.0;  // count / draws of the ball set
    double cdf_value = 0.0;
};

// One row per number that occurs at least once, ordered by count descending, then by number
// descending. `cdf_value` is NaN until with_cdf_values() fills it.
struct FrequencyTable {
    std::vector<FrequencyRow> rows;
    qsizetype draw_count = 0;  // draws of the ball set

    bool empty() const { return rows.empty(); }
};

struct CoOccurrenceRow {
    quint8 number = 0;
    quint64 co_occurrence =
        0;              // elements equal to `number` over the draws that hold the chosen one
    quint64 count = 0;  // `count`, `rate` and `cdf_value` of `number` in the frequency table
    double rate = 0.0;
    double cdf_value = 0.0;
};

// The mean of the counts and their sample standard deviation (divisor m - 1); NaN where undefined:
// both for an empty table, the deviation for a table of one row.
struct CountSummary {
    double mean = 0.0;
    double std = 0.0;
};

// The lists of the draws of one ball set, copied back to back in row order: both tables are
// counted from them, so the draw table is read once for the two.
struct BallSetLists {
    std::vector<quint8> values;
    std::vector<quint64> offsets = {0};  // draws + 1; list i is values[offsets[i], offsets[i + 1])

    qsizetype draw_count() const { return qsizetype(offsets.size()) - 1; }
};

// The lists in column `list` of the draws whose ball set is `ball_set` (compared as exact text).
BallSetLists lists_of(const DrawTable& table, const QString& ball_set, ListColumn list);

// The frequency table of the draws of one ball set.
FrequencyTable frequency_table(const BallSetLists& lists);

CountSummary count_summary(const FrequencyTable& frequencies);

// The standard normal distribution's cumulative distribution function, Φ(x) = erfc(-x / √2) / 2.
double normal_cdf(double x);

// `frequencies` with every `cdf_value` set to Φ((count - mean) / std); all NaN when `std` is 0 or
// not a number.
FrequencyTable with_cdf_values(FrequencyTable frequencies, double mean, double std);

// Whether a row with this `cdf_value` stands out: strictly above 0.975 (NaN never does).
bool is_outstanding(double cdf_value);

// For the draws of one ball set whose list holds `number`: how often each other number occurs in
// them, joined with `frequencies` (a number missing there is left out). Ordered by co-occurrence
// descending, then count descending, then number descending; `number` itself is left out.
std::vector<CoOccurrenceRow> co_occurrence_table(const BallSetLists& lists,
                                                 const FrequencyTable& frequencies, quint8 number);

}  // namespace number_statistics
