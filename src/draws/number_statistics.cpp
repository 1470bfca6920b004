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
    const quint64* offsets;  // rows + 1
};

ListColumnView list_view(const DrawTable::Columns& columns, ListColumn list)
{
    if (list == ListColumn::NumbersWithBonus)
        return {columns.with_bonus_values.data(), columns.with_bonus_offsets.data()};
    return {columns.numbers_values.data(), columns.numbers_offsets.data()};
}

// Calls `visit(row)` for every row whose ball set is exactly `ball_set` (UTF-8), in row order.
template <class Visit>
void for_each_draw_of(const DrawTable::Columns& columns, const QByteArray& ball_set, Visit&& visit)
{
    const size_t rows = columns.times.size();
    const char* chars = columns.ball_set_chars.data();
    const quint64* offsets = columns.ball_set_offsets.data();
    const auto length = quint64(ball_set.size());
    if (length == 1) {
        // Ball sets are single letters; one byte compares faster than a call to memcmp.
        const char letter = ball_set.front();
        for (size_t row = 0; row < rows; ++row) {
            if (offsets[row + 1] - offsets[row] == 1 && chars[offsets[row]] == letter)
                visit(row);
        }
        return;
    }
    for (size_t row = 0; row < rows; ++row) {
        if (offsets[row + 1] - offsets[row] == length
            && std::memcmp(chars + offsets[row], ball_set.constData(), length) == 0)
            visit(row);
    }
}

}  // namespace

FrequencyTable frequency_table(const DrawTable& table, const QString& ball_set, ListColumn list)
{
    const DrawTable::Columns& columns = table.columns();
    const ListColumnView view = list_view(columns, list);
    ValueCounts counts{};
    FrequencyTable result;
    for_each_draw_of(columns, ball_set.toUtf8(), [&](size_t row) {
        ++result.draw_count;
        for (quint64 at = view.offsets[row]; at < view.offsets[row + 1]; ++at)
            ++counts[view.values[at]];
    });
    for (size_t value = 0; value < counts.size(); ++value) {
        if (counts[value] == 0)
            continue;
        result.rows.push_back(FrequencyRow{
            quint8(value), counts[value], double(counts[value]) / double(result.draw_count), kNan});
    }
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
    return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

FrequencyTable with_cdf_values(FrequencyTable frequencies, double mean, double std)
{
    // `!(std > 0)` also takes a NaN deviation: no spread, no distribution.
    const bool defined = std > 0.0;
    for (FrequencyRow& row : frequencies.rows)
        row.cdf_value = defined ? normal_cdf((double(row.count) - mean) / std) : kNan;
    return frequencies;
}

bool is_outstanding(double cdf_value)
{
    return cdf_value > kOutstandingCdf;
}

std::vector<CoOccurrenceRow> co_occurrence_table(const DrawTable& table,
                                                 const FrequencyTable& frequencies,
                                                 const QString& ball_set, quint8 number,
                                                 ListColumn list)
{
    const DrawTable::Columns& columns = table.columns();
    const ListColumnView view = list_view(columns, list);
    ValueCounts co_occurrences{};
    for_each_draw_of(columns, ball_set.toUtf8(), [&](size_t row) {
        const quint8* first = view.values + view.offsets[row];
        const quint8* last = view.values + view.offsets[row + 1];
        if (std::find(first, last, number) == last)
            return;
        for (const quint8* at = first; at != last; ++at)
            ++co_occurrences[*at];
    });

    // The join: where each number stands in the frequency table, if it does.
    std::array<const FrequencyRow*, 256> frequency_of{};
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
