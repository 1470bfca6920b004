#pragma once

#include <QString>

#include <array>

#include "draws/draw_record.h"

class DrawTable;

// How each of the 43 numbers fared in a chosen set of draws, measured against a fair draw: counts
// next to their expectation and its 95 % band, standard scores, absences, and a goodness-of-fit
// test of the whole spread. A pure function of the draw table.
namespace number_analysis {

// Which draws to look at.
struct Selection {
    QString ball_set;      // empty: every ball set
    int recent_draws = 0;  // the newest this many draws of the chosen ball set; 0: all of them
    bool include_bonus = false;
};

struct NumberStats {
    int number = 0;
    int count = 0;
    double z = 0;  // (count - expected) / binomial standard deviation; NaN without draws
    // Chosen draws after the newest one holding the number; -1 if no chosen draw holds it.
    int draws_since = -1;
    // The longest run of consecutive chosen draws without the number, including the runs before
    // its first and after its last appearance.
    int longest_absence = 0;
    bool outside_band = false;  // count below band_low or above band_high
};

struct Analysis {
    int draws = 0;           // chosen draws
    int picks_per_draw = 6;  // 6, or 7 with the bonus
    double p = 0;            // chance that a given number is among one draw's picks
    double expected = 0;     // expected count of every number
    double sd = 0;           // binomial standard deviation of a count
    // The central 95 % of a fair draw's count: P(count < band_low) <= 2.5 % and
    // P(count > band_high) <= 2.5 %.
    int band_low = 0;
    int band_high = 0;
    std::array<NumberStats, DrawRecord::kHighestNumber> numbers{};

    // Pearson's statistic of the counts against the uniform fair draw, scaled by 42 / (43 - picks)
    // because a draw's picks are distinct (drawn without replacement), which makes the counts
    // negatively correlated; the scaled statistic follows chi-square with 42 degrees of freedom.
    double chi_square = 0;
    int degrees_of_freedom = DrawRecord::kHighestNumber - 1;
    double p_value = 0;  // P(chi-square >= statistic) for a fair draw; NaN without draws
    // Below five expected per number the chi-square approximation is rough.
    bool approximate = false;
    // How many of the 43 numbers a fair draw puts above a normal CDF of 0.975 of their standard
    // score, on average: what the by-ball-set screen's highlight shows by chance alone.
    double expected_above_975 = 0;

    bool unusual() const { return draws > 0 && p_value < 0.01; }
};

Analysis analyse(const DrawTable& table, const Selection& selection);

// Chi-square upper tail Q(k/2, x/2), and the fair binomial helpers the analysis uses.
double chi_square_upper_tail(double statistic, int degrees_of_freedom);

}  // namespace number_analysis
