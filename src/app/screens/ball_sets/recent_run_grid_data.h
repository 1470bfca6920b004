#pragma once

#include "datagrid/grid_data.h"
#include "draws/ball_set_statistics.h"
#include "draws/draw_table.h"

// The recent run of a draw table as grid data: one row map per draw of the run with `times` and
// `ball_set`, and `is_duplicated` once the run is marked. Maps are made only when the grid asks
// for a row, so a run as long as the whole table costs only the rows in view. Holds the table,
// which never changes.
class RecentRunGridData final : public GridDataSource {
public:
    RecentRunGridData(DrawTablePtr table, ball_set_statistics::RecentRun run);

    // Adds `is_duplicated` to every row: whether the run holds another draw with its ball set.
    void mark_duplicates();

    int size() const override { return int(_run.size()); }
    QVariantMap row(int index) const override;
    bool same_rows(const GridDataSource& other) const override;

private:
    DrawTablePtr _table;
    ball_set_statistics::RecentRun _run;
    bool _marked = false;
};
