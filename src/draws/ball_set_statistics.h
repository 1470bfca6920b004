#pragma once

#include <QString>
#include <QtGlobal>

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

// The draws of a recent run, oldest first, as table row indices. In a table held in order of
// `times`, as the application keeps it, the run is the table's last rows and is kept as that range
// of rows; otherwise the rows are listed.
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
    static RecentRun last_rows(qsizetype first, qsizetype end);
    static RecentRun listed(std::vector<qsizetype> rows);

    bool _listed = false;
    qsizetype _first = 0;
    qsizetype _end = 0;
    std::vector<qsizetype> _rows;
};

// The recent run: the shortest run of newest draws that holds every ball set occurring anywhere in
// the table, oldest draw first. Draws are ordered by `times`; rows with equal `times` keep their
// table order, the later one counting as the newer. Empty for a table without rows.
RecentRun recent_run(const DrawTable& table);

// For each draw of `run`, whether another draw of the run has the same ball set. Every occurrence
// of a repeated ball set is marked, the oldest one included.
std::vector<bool> duplicated_ball_sets(const DrawTable& table, const RecentRun& run);

}  // namespace ball_set_statistics
