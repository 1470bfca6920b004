#include "draws/number_analysis.h"

#include <algorithm>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <limits>
#include <string_view>

#include "draws/draw_table.h"

namespace number_analysis {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Φ(z) > 0.975 exactly when z exceeds this.
constexpr double kZ975 = 1.959963984540054;

// Which rows are chosen: those of the ball set (or all rows) from `first_row` on. With a number of
// recent draws, `first_row` is where the newest that many chosen rows begin.
class RowChoice {
public:
    RowChoice(const DrawTable& table, const Selection& selection)
        : _cols(table.columns())
        , _wanted(selection.ball_set.toUtf8())
        , _any(selection.ball_set.isEmpty())
    {
        const qsizetype rows = table.row_count();
        if (selection.recent_draws <= 0)
            return;
        int found = 0;
        for (qsizetype row = rows - 1; row >= 0; --row) {
            if (matches(row) && ++found == selection.recent_draws) {
                first_row = row;
                return;
            }
        }
    }

    bool matches(qsizetype row) const
    {
        if (_any)
            return true;
        const quint64 begin = _cols.ball_set_offsets[size_t(row)];
        const quint64 end = _cols.ball_set_offsets[size_t(row) + 1];
        return std::string_view(_cols.ball_set_chars.data() + begin, size_t(end - begin))
               == std::string_view(_wanted.constData(), size_t(_wanted.size()));
    }

    qsizetype first_row = 0;

private:
    const DrawTable::Columns& _cols;
    QByteArray _wanted;
    bool _any;
};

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
    a.p = double(a.picks_per_draw) / DrawRecord::kHighestNumber;
    for (int i = 0; i < DrawRecord::kHighestNumber; ++i)
        a.numbers[size_t(i)].number = i + 1;

    if (!table.has_columns() || table.empty()) {
        a.p_value = kNaN;
        for (NumberStats& s : a.numbers)
            s.z = kNaN;
        return a;
    }

    // One pass, oldest first: counts, and for the absences the index among the chosen draws of
    // the last one holding each number. Index 0 and values above 43 of a foreign file are outside
    // the 43 and never reported.
    const RowChoice choice(table, selection);
    const DrawTable::Columns& cols = table.columns();
    const std::vector<quint8>& values =
        selection.include_bonus ? cols.with_bonus_values : cols.numbers_values;
    const std::vector<uint64_t>& offsets =
        selection.include_bonus ? cols.with_bonus_offsets : cols.numbers_offsets;
    std::array<int, 256> count{};
    std::array<int, 256> last;
    last.fill(-1);
    std::array<int, 256> longest{};
    int n = 0;
    for (qsizetype row = choice.first_row; row < table.row_count(); ++row) {
        if (!choice.matches(row))
            continue;
        for (quint64 k = offsets[size_t(row)]; k < offsets[size_t(row) + 1]; ++k) {
            const quint8 v = values[k];
            ++count[v];
            longest[v] = std::max(longest[v], n - last[v] - 1);
            last[v] = n;
        }
        ++n;
    }
    a.draws = n;
    if (n == 0) {
        a.p_value = kNaN;
        for (NumberStats& s : a.numbers)
            s.z = kNaN;
        return a;
    }

    a.expected = n * a.p;
    a.sd = std::sqrt(n * a.p * (1 - a.p));
    const boost::math::binomial_distribution<> fair(n, a.p);
    fair_band(fair, a.expected, a.sd, a.band_low, a.band_high);

    double pearson = 0;
    for (int number = 1; number <= DrawRecord::kHighestNumber; ++number) {
        NumberStats& s = a.numbers[size_t(number - 1)];
        s.count = count[size_t(number)];
        s.z = (s.count - a.expected) / a.sd;
        const int seen_last = last[size_t(number)];
        s.draws_since = seen_last < 0 ? -1 : n - 1 - seen_last;
        s.longest_absence = std::max(longest[size_t(number)], n - 1 - seen_last);
        s.outside_band = s.count < a.band_low || s.count > a.band_high;
        pearson += (s.count - a.expected) * (s.count - a.expected) / a.expected;
    }
    a.chi_square = pearson * (DrawRecord::kHighestNumber - 1)
                   / double(DrawRecord::kHighestNumber - a.picks_per_draw);
    a.p_value = chi_square_upper_tail(a.chi_square, a.degrees_of_freedom);
    a.approximate = a.expected < 5;
    a.expected_above_975 =
        DrawRecord::kHighestNumber * above(fair, int(std::floor(a.expected + kZ975 * a.sd)));
    return a;
}

}  // namespace number_analysis
