/*
 * Counts how often each number occurs in the draws of one ball set, and which numbers share a draw
 * with a chosen one. lists_of copies the matching lists out of the draw table, and both tables are
 * counted from that copy. The mean and deviation from count_summary feed with_cdf_values, which
 * fills in the last field of the frequency rows. That step belongs before co_occurrence_table,
 * which copies the field as it stands, NaN included. No state is kept between calls.
 */
#include "draws/number_statistics.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "draws/draw_table.h"

namespace number_statistics {

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kOutstandingCdf = 0.975;

// One count per possible element value: list elements are unsigned 8-bit.
using ValueCounts = std::array<quint64, 256>;

struct ListColumnView {
    const quint8* values;
    const uint64_t* offsets;  // rows + 1
};

ListColumnView list_view(const DrawTable::Columns& columns, ListColumn list)
{
    if (list == ListColumn::NumbersWithBonus)
        return {columns.with_bonus_values.data(), columns.with_bonus_offsets.data()};
    return {columns.numbers_values.data(), columns.numbers_offsets.data()};
}

}  // namespace

BallSetLists lists_of(const DrawTable& table, const QString& ball_set, ListColumn list)
{
    const DrawTable::Columns& columns = table.columns();
    const ListColumnView view = list_view(columns, list);
    const QByteArray wanted = ball_set.toUtf8();
    const auto length = quint64(wanted.size());
    const size_t rows = columns.times.size();
    const char* chars = columns.ball_set_chars.data();
    const uint64_t* offsets = columns.ball_set_offsets.data();
    BallSetLists lists;
    // Rows are picked a block at a time without a branch per row: the match decides only whether
    // the next slot moves on. Ball sets follow no pattern a branch predictor could learn.
    constexpr size_t kBlock = 1024;
    // Row indices kept from the current block. Each row is written to block[kept] and overwritten
    // by the next one unless it matched; `kept` never exceeds the number of rows already looked
    // at, so the write stays within kBlock.
    size_t block[kBlock];
    for (size_t start = 0; start < rows; start += kBlock) {
        const size_t end = std::min(rows, start + kBlock);
        size_t kept = 0;
        quint64 begin = offsets[start];
        if (length == 1) {
            // Ball sets are single letters; one byte compares faster than a call to memcmp.
            // `chars[begin]` is in bounds even for an empty last name: std::string ends in a '\0'.
            const char letter = wanted.front();
            for (size_t row = start; row < end; ++row) {
                const quint64 next = offsets[row + 1];
                block[kept] = row;
                // `&` evaluates both sides, where `&&` could bring back a jump that depends on the
                // data.
                kept += size_t(next - begin == 1) & size_t(chars[begin] == letter);
                begin = next;
            }
        } else {
            for (size_t row = start; row < end; ++row) {
                const quint64 next = offsets[row + 1];
                block[kept] = row;
                // The length is compared first, so memcmp reads only bytes of this row's own name.
                kept += size_t(next - begin == length
                               && std::memcmp(chars + begin, wanted.constData(), length) == 0);
                begin = next;
            }
        }
        // Lists are a few bytes long: a plain loop copies them faster than memmove calls.
        size_t length_sum = 0;
        for (size_t i = 0; i < kept; ++i)
            length_sum += view.offsets[block[i] + 1] - view.offsets[block[i]];
        size_t to = lists.values.size();
        lists.values.resize(to + length_sum);
        // Fetched after the resize, which may have moved the buffer.
        quint8* values = lists.values.data();
        for (size_t i = 0; i < kept; ++i) {
            const size_t row = block[i];
            for (quint64 from = view.offsets[row]; from < view.offsets[row + 1]; ++from)
                values[to++] = view.values[from];
            // A draw with an empty list still gets its offset, so draw_count() includes it.
            lists.offsets.push_back(to);
        }
    }
    return lists;
}

FrequencyTable frequency_table(const BallSetLists& lists)
{
    ValueCounts counts{};
    for (const quint8 value : lists.values)
        ++counts[value];
    FrequencyTable result;
    result.draw_count = lists.draw_count();
    for (size_t value = 0; value < counts.size(); ++value) {
        if (counts[value] == 0)
            continue;
        // A counted value implies at least one draw, so the divisor is not 0 here. The rate can
        // exceed 1: a single draw holding {5, 5} gives number 5 a rate of 2.
        result.rows.push_back(FrequencyRow{
            quint8(value), counts[value], double(counts[value]) / double(result.draw_count), kNan});
    }
    // Each number has one row, so the tie-break on it leaves no equal rows and the unstable sort
    // gives a fixed order.
    std::sort(result.rows.begin(), result.rows.end(),
              [](const FrequencyRow& a, const FrequencyRow& b) {
                  if (a.count != b.count)
                      return a.count > b.count;
                  return a.number > b.number;
              });
    return result;
}

CountSummary count_summary(const FrequencyTable& frequencies)
{
    // The number of distinct values, not of draws; a number that never occurs has no row and does
    // not lower the mean. Counts 4, 3 and 2 give mean 3 and deviation sqrt(2 / 2) = 1.
    const size_t m = frequencies.rows.size();
    if (m == 0)
        return {kNan, kNan};
    double sum = 0.0;
    for (const FrequencyRow& row : frequencies.rows)
        sum += double(row.count);
    const double mean = sum / double(m);
    if (m == 1)
        return {mean, kNan};
    double squares = 0.0;
    for (const FrequencyRow& row : frequencies.rows) {
        const double deviation = double(row.count) - mean;
        squares += deviation * deviation;
    }
    return {mean, std::sqrt(squares / double(m - 1))};
}

double normal_cdf(double x)
{
    // erfc keeps its precision far below the mean, where 1 + erf would cancel to almost nothing.
    return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

FrequencyTable with_cdf_values(FrequencyTable frequencies, double mean, double std)
{
    // `!(std > 0)` also takes a NaN deviation: no spread, no distribution.
    const bool defined = std > 0.0;
    // Rows that all have the same count give a deviation of 0, and so NaN throughout.
    for (FrequencyRow& row : frequencies.rows)
        row.cdf_value = defined ? normal_cdf((double(row.count) - mean) / std) : kNan;
    return frequencies;
}

bool is_outstanding(double cdf_value)
{
    // With mean 3 and deviation 1, a count of 5 gives about 0.977 and stands out, while 4 gives
    // about 0.841 and does not.
    return cdf_value > kOutstandingCdf;
}

std::vector<CoOccurrenceRow> co_occurrence_table(const BallSetLists& lists,
                                                 const FrequencyTable& frequencies, quint8 number)
{
    ValueCounts co_occurrences{};
    const quint8* values = lists.values.data();
    for (size_t draw = 0; draw + 1 < lists.offsets.size(); ++draw) {
        const quint8* first = values + lists.offsets[draw];
        const quint8* last = values + lists.offsets[draw + 1];
        // Only draws holding `number` are counted, with all their elements; `number` itself is
        // dropped when the rows are built. For number 1, the lists {1, 2, 3}, {2, 4} and {1, 2}
        // give 2 twice and 3 once.
        if (std::find(first, last, number) == last)
            continue;
        for (const quint8* at = first; at != last; ++at)
            ++co_occurrences[*at];
    }

    // The join: where each number stands in the frequency table, if it does.
    std::array<const FrequencyRow*, 256> frequency_of{};
    // The pointers lead into `frequencies`, which stays unchanged during the call; a number
    // without a row keeps a null pointer and is skipped below.
    for (const FrequencyRow& row : frequencies.rows)
        frequency_of[row.number] = &row;

    std::vector<CoOccurrenceRow> result;
    for (size_t value = 0; value < co_occurrences.size(); ++value) {
        const FrequencyRow* frequency = frequency_of[value];
        if (co_occurrences[value] == 0 || value == number || !frequency)
            continue;
        result.push_back(CoOccurrenceRow{quint8(value), co_occurrences[value], frequency->count,
                                         frequency->rate, frequency->cdf_value});
    }
    std::sort(result.begin(), result.end(), [](const CoOccurrenceRow& a, const CoOccurrenceRow& b) {
        if (a.co_occurrence != b.co_occurrence)
            return a.co_occurrence > b.co_occurrence;
        if (a.count != b.count)
            return a.count > b.count;
        return a.number > b.number;
    });
    return result;
}

}  // namespace number_statistics
