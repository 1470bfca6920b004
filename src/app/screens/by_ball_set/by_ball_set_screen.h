#pragma once

#include <QString>

#include "app/shared_vars.h"
#include "draws/number_statistics.h"
#include "toolkit/screen.h"

class DataGrid;
class QLabel;
class RowItem;
namespace toolkit {
class Spinner;
}

// The by-ball-set aggregation screen: for the ball set chosen in `spinner_ball_set`, how often each
// number was drawn (counting the bonus number too when `spinner_include_bonus` says so), its share
// of the ball set's draws and the normal CDF at its count, with the numbers above 0.975
// highlighted; beside it, how often every other number was drawn together with the most frequent
// number, or with the number selected in the frequency grid.
//
// Everything is recomputed from the draw table on every entry and every change of either selector;
// an empty table changes nothing. The screen only reads the table.
class ByBallSetScreen : public toolkit::Screen {
    Q_OBJECT
    Q_MOC_INCLUDE("datagrid/datagrid.h")
    Q_MOC_INCLUDE("toolkit/spinner.h")
    Q_MOC_INCLUDE(<QLabel>)
    Q_PROPERTY(DataGrid* datagrid_frequency_count READ datagrid_frequency_count CONSTANT)
    Q_PROPERTY(DataGrid* datagrid_co_occurrence READ datagrid_co_occurrence CONSTANT)
    Q_PROPERTY(toolkit::Spinner* spinner_ball_set READ spinner_ball_set CONSTANT)
    Q_PROPERTY(toolkit::Spinner* spinner_include_bonus READ spinner_include_bonus CONSTANT)
    Q_PROPERTY(QLabel* label_stats READ label_stats CONSTANT)
    Q_PROPERTY(QLabel* label_number READ label_number CONSTANT)

public:
    ByBallSetScreen(SharedVars& shared_vars,
                    const QString& name = QStringLiteral("by_ball_set_screen"),
                    QWidget* parent = nullptr);

    void on_pre_enter() override;

    void on_spinner_ball_set_text_change();
    void on_spinner_include_bonus_text_change();
    // Rebuilds the frequency view and shows the co-occurrence of the most frequent number.
    void _calculation();

    DataGrid* datagrid_frequency_count() const { return _datagrid_frequency_count; }
    DataGrid* datagrid_co_occurrence() const { return _datagrid_co_occurrence; }
    toolkit::Spinner* spinner_ball_set() const { return _spinner_ball_set; }
    toolkit::Spinner* spinner_include_bonus() const { return _spinner_include_bonus; }
    QLabel* label_stats() const { return _label_stats; }
    QLabel* label_number() const { return _label_number; }

private:
    void _setup_widget_references();
    void _on_select_change(DataGrid* grid, RowItem* row);
    // Computes and shows the frequency view of the chosen ball set and returns its table; with an
    // empty draw table it returns an empty table and shows nothing new.
    number_statistics::FrequencyTable _aggregate_by_ball_set();
    // Shows the co-occurrence of `number` among the draws of `ball_set` in `table`.
    void _aggregate_co_occurrence_numbers(const DrawTablePtr& table,
                                          const number_statistics::FrequencyTable& frequencies,
                                          const QString& ball_set, int number);
    number_statistics::FrequencyTable _get_frequency_count_dataframe(const DrawTablePtr& table,
                                                                     const QString& ball_set);
    static number_statistics::FrequencyTable
    _add_cdf_values(number_statistics::FrequencyTable frequencies, double mean, double std);
    std::vector<number_statistics::CoOccurrenceRow>
    _get_co_occurrence(const DrawTablePtr& table,
                       const number_statistics::FrequencyTable& frequencies,
                       const QString& ball_set, int number);
    // The lists of `ball_set` in `table` in the column in use, gathered again only when one of
    // the three differs from the last call: a recomputation reads the table once for both views.
    const number_statistics::BallSetLists& _lists_of(const DrawTablePtr& table,
                                                     const QString& ball_set);
    number_statistics::ListColumn _list_column() const;

    SharedVars& _shared_vars;
    bool _include_bonus = false;
    number_statistics::FrequencyTable _df_by_number;

    DrawTablePtr _lists_table;
    QString _lists_ball_set;
    number_statistics::ListColumn _lists_column = number_statistics::ListColumn::Numbers;
    number_statistics::BallSetLists _lists;

    DataGrid* _datagrid_frequency_count = nullptr;
    DataGrid* _datagrid_co_occurrence = nullptr;
    toolkit::Spinner* _spinner_ball_set = nullptr;
    toolkit::Spinner* _spinner_include_bonus = nullptr;
    QLabel* _label_stats = nullptr;
    QLabel* _label_number = nullptr;
};
