#pragma once

#include <QString>

#include <memory>

#include "app/shared_vars.h"
#include "datagrid/datagrid.h"
#include "toolkit/screen.h"

class RecentRunGridData;

// The ball-set information screen: how often each ball set was used, and the shortest run of the
// newest draws that holds every ball set in use, with repeated ball sets highlighted. Both grids
// are recomputed from the draw table each time the screen is about to be shown; an empty table
// leaves them as they were. The screen only reads the table.
class BallSetsScreen : public toolkit::Screen {
    Q_OBJECT
    Q_PROPERTY(DataGrid* datagrid_ball_sets READ datagrid_ball_sets CONSTANT)
    Q_PROPERTY(DataGrid* datagrid_recently READ datagrid_recently CONSTANT)

public:
    BallSetsScreen(SharedVars& shared_vars,
                   const QString& name = QStringLiteral("ball_sets_screen"),
                   QWidget* parent = nullptr);

    void on_pre_enter() override;

    DataGrid* datagrid_ball_sets() const { return _datagrid_ball_sets; }
    DataGrid* datagrid_recently() const { return _datagrid_recently; }

private:
    void _setup_widget_references();
    // One row map per ball set in use: `ball_set`, `count`, `rate`, ordered by ball set.
    static GridData _get_ball_set_count_data(const DrawTable& table);
    // The recent run, oldest draw first: row maps with `times` and `ball_set`.
    static std::shared_ptr<RecentRunGridData> _get_recently_data(const DrawTablePtr& table);
    // Adds `is_duplicated` to every row map of `rows` and returns `rows`.
    static std::shared_ptr<RecentRunGridData>
    _detect_duplicates(std::shared_ptr<RecentRunGridData> rows);

    SharedVars& _shared_vars;
    DataGrid* _datagrid_ball_sets = nullptr;
    DataGrid* _datagrid_recently = nullptr;
};
