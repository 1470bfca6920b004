#include "draws/number_analysis.h"

#include <algorithm>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "draws/draw_table.h"

namespace number_analysis {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Φ(z) > 0.975 exactly when z exceeds this.
constexpr double kZ975 = 1.959963984540054;

// The chosen rows, oldest first: the rows of the ball set (or all rows), then the newest
// `recent` of them.
std::vector<quint32> chosen_rows(const DrawTable& table, const Selection& selection)
{
    const DrawTable::Columns& cols = table.columns();
    const qsizetype rows = table.row_count();
    const QByteArray wanted = selection.ball_set.toUtf8();
    const std::string_view wanted_view(wanted.constData(), size_t(wanted.size()));
    auto matches = [&](qsizetype row) {
        if (selection.ball_set.isEmpty())
            return true;
        const quint64 begin = cols.ball_set_offsets[size_t(row)];
        const quint64 end = cols.ball_set_offsets[size_t(row) + 1];
        return std::string_view(cols.ball_set_chars.data() + begin, size_t(end - begin))
               == wanted_view;
    };

    std::vector<quint32> chosen;
    if (selection.recent_draws > 0) {
        chosen.reserve(size_t(std::min<qsizetype>(selection.recent_draws, rows)));
        for (qsizetype row = rows - 1;
             row >= 0 && qsizetype(chosen.size()) < selection.recent_draws; --row) {
            if (matches(row))
                chosen.push_back(quint32(row));
        }
        std::reverse(chosen.begin(), chosen.end());
    } else {
        for (qsizetype row = 0; row < rows; ++row) {
            if (matches(row))
                chosen.push_back(quint32(row));
        }
    }
    return chosen;
}

// P(X < k) and P(X > k) of a binomial count.
double below(const boost::math::binomial_distribution<>& d, int k)
{
    return k <= 0 ? 0.0 : boost::math::cdf(d, double(k - 1));
}

double above(const boost::math::binomial_distribution<>& d, int k)
{
    return k >= int(d.trials()) ? 0.0 : boost::math::cdf(boost::math::complement(d, double(k)));
}

// The largest k with P(X < k) <= 2.5 % and the smallest k with P(X > k) <= 2.5 %. The normal
// approximation gives a start a step or two away; the exact tails settle it.
void fair_band(const boost::math::binomial_distribution<>& d, double mean, double sd, int& low,
               int& high)
{
    const int n = int(d.trials());
    low = std::clamp(int(std::floor(mean - kZ975 * sd)), 0, n);
    while (low < n && below(d, low + 1) <= 0.025)
        ++low;
    while (low > 0 && below(d, low) > 0.025)
        --low;
    high = std::clamp(int(std::ceil(mean + kZ975 * sd)), 0, n);
    while (high > 0 && above(d, high - 1) <= 0.025)
        --high;
    while (high < n && above(d, high) > 0.025)
        ++high;
}

}  // namespace

double chi_square_upper_tail(double statistic, int degrees_of_freedom)
{
    if (!(statistic >= 0) || degrees_of_freedom <= 0)
        return kNaN;
    return boost::math::gamma_q(degrees_of_freedom / 2.0, statistic / 2.0);
}

Analysis analyse(const DrawTable& table, const Selection& selection)
{
    Analysis a;
    a.picks_per_draw = selection.include_bonus ? 7 : 6;
    a.p = double(a.picks_per_draw) / kNumberCount;
    for (int i = 0; i < kNumberCount; ++i)
        a.numbers[size_t(i)].number = i + 1;

    if (!table.has_columns() || table.empty()) {
        a.p_value = kNaN;
        for (NumberStats& s : a.numbers)
            s.z = kNaN;
        return a;
    }

    const std::vector<quint32> rows = chosen_rows(table, selection);
    const int n = int(rows.size());
    a.draws = n;
    if (n == 0) {
        a.p_value = kNaN;
        for (NumberStats& s : a.numbers)
            s.z = kNaN;
        return a;
    }

    // One pass, oldest first: counts, and for the absences the index of the last draw holding
    // each number. Index 0 and values above 43 of a foreign file are outside the 43 and skipped.
    const DrawTable::Columns& cols = table.columns();
    const std::vector<quint8>& values =
        selection.include_bonus ? cols.with_bonus_values : cols.numbers_values;
    const std::vector<quint64>& offsets =
        selection.include_bonus ? cols.with_bonus_offsets : cols.numbers_offsets;
    std::array<int, 256> count{};
    std::array<int, 256> last;
    last.fill(-1);
    std::array<int, 256> longest{};
    for (int i = 0; i < n; ++i) {
        const size_t row = rows[size_t(i)];
        for (quint64 k = offsets[row]; k < offsets[row + 1]; ++k) {
            const quint8 v = values[k];
            ++count[v];
            longest[v] = std::max(longest[v], i - last[v] - 1);
            last[v] = i;
        }
    }

    a.expected = n * a.p;
    a.sd = std::sqrt(n * a.p * (1 - a.p));
    const boost::math::binomial_distribution<> fair(n, a.p);
    fair_band(fair, a.expected, a.sd, a.band_low, a.band_high);

    double pearson = 0;
    for (int number = 1; number <= kNumberCount; ++number) {
        NumberStats& s = a.numbers[size_t(number - 1)];
        s.count = count[size_t(number)];
        s.z = (s.count - a.expected) / a.sd;
        const int seen_last = last[size_t(number)];
        s.draws_since = seen_last < 0 ? -1 : n - 1 - seen_last;
        s.longest_absence = std::max(longest[size_t(number)], n - 1 - seen_last);
        s.outside_band = s.count < a.band_low || s.count > a.band_high;
        pearson += (s.count - a.expected) * (s.count - a.expected) / a.expected;
    }
    a.chi_square = pearson * (kNumberCount - 1) / double(kNumberCount - a.picks_per_draw);
    a.p_value = chi_square_upper_tail(a.chi_square, a.degrees_of_freedom);
    a.approximate = a.expected < 5;
    a.expected_above_975 = kNumberCount * above(fair, int(std::floor(a.expected + kZ975 * a.sd)));
    return a;
}

}  // namespace number_analysis
