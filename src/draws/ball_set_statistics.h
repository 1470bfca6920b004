#pragma once

#include <QString>
#include <QtGlobal>

#include <bitset>
#include <string>
#include <vector>

class DrawTable;

// Statistics of the ball sets recorded in a draw table, as pure functions of the table. Ball sets
// are taken as texts, whatever they hold: equal texts form one group, and groups are ordered by
// code point (the byte order of their UTF-8 form).
namespace ball_set_statistics {

// How often one ball set was used.
struct BallSetCount {
    QString ball_set;
    qsizetype count = 0;
    double rate = 0.0;  // count divided by the number of draws

    bool operator==(const BallSetCount&) const = default;
};

// One entry per ball set that occurs in the table, ordered by the ball set's text; no entry for a
// ball set that no draw used, none at all for a table without rows. The rates add up to 1.
std::vector<BallSetCount> ball_set_counts(const DrawTable& table);

// The draws of a recent run, oldest first, as table row indices, and which of its ball sets occur
// more than once in it. In a table held in order of `times`, as the application keeps it, the run
// is the table's last rows and is kept as that range of rows; otherwise the rows are listed.
class RecentRun {
public:
    RecentRun() = default;  // the empty run

    qsizetype size() const { return _listed ? qsizetype(_rows.size()) : _end - _first; }
    bool empty() const { return size() == 0; }
    // Table row of the run's `index`-th draw, 0 being the oldest.
    qsizetype row(qsizetype index) const { return _listed ? _rows[size_t(index)] : _first + index; }
    std::vector<qsizetype> rows() const;

private:
    friend RecentRun recent_run(const DrawTable& table);
    friend bool is_duplicated(const DrawTable& table, const RecentRun& run, qsizetype index);

    bool _listed = false;
    qsizetype _first = 0;
    qsizetype _end = 0;
    std::vector<qsizetype> _rows;
    // The ball sets that occur more than once: one-byte texts by their byte, others sorted.
    std::bitset<256> _repeated_bytes;
    std::vector<std::string> _repeated_texts;
};

// The recent run: the shortest run of newest draws that holds every ball set occurring anywhere in
// the table, oldest draw first. Draws are ordered by `times`; rows with equal `times` keep their
// table order, the later one counting as the newer. Empty for a table without rows. One pass over
// the table, whatever the length of the run.
RecentRun recent_run(const DrawTable& table);

// Whether the run holds another draw with the ball set of its `index`-th draw. Every occurrence of
// a repeated ball set is marked, the oldest one included. `run` must come from `table`. Answered
// from what recent_run found, without going over the run, so that a grid asks only for the draws
// in view.
bool is_duplicated(const DrawTable& table, const RecentRun& run, qsizetype index);

}  // namespace ball_set_statistics
