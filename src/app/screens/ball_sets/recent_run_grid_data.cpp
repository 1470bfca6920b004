#include "app/screens/ball_sets/recent_run_grid_data.h"

RecentRunGridData::RecentRunGridData(DrawTablePtr table, ball_set_statistics::RecentRun run)
    : _table(std::move(table))
    , _run(std::move(run))
{ }

void RecentRunGridData::mark_duplicates()
{
    // The run already knows its repeated ball sets; each row map asks when the grid makes it.
    _marked = true;
}

QVariantMap RecentRunGridData::row(int index) const
{
    const qsizetype row = _run.row(index);
    QVariantMap map;
    map.insert(QStringLiteral("times"), qint64(_table->times(row)));
    map.insert(QStringLiteral("ball_set"), _table->ball_set(row));
    if (_marked)
        map.insert(QStringLiteral("is_duplicated"),
                   ball_set_statistics::is_duplicated(*_table, _run, index));
    return map;
}

bool RecentRunGridData::same_rows(const GridDataSource& other) const
{
    // The run is a function of the table, so the same table gives the same rows. Another table
    // counts as new data even when its newest draws are equal: comparing a run as long as the
    // table would cost more than rebinding the rows in view.
    const auto* o = dynamic_cast<const RecentRunGridData*>(&other);
    return o && o->_table == _table && o->_marked == _marked;
}
