/*
 * Shows one ball set's usage as text: each setter stores its value and rewrites its own cell, and
 * the header reuses the row's column names and widths.
 */
#include "app/screens/ball_sets/datagrid_ball_sets_row.h"

#include "app/screens/cell_format.h"
#include "datagrid/data_label.h"

namespace {

constexpr double kBallSetShare = 0.34;
constexpr double kCountShare = 0.33;
constexpr double kRateShare = 0.33;

}  // namespace

DataGridBallSetsRow::DataGridBallSetsRow(QWidget* parent) : RowItem(false, parent)
{
    set_selectable(false);
    _ball_set_cell = add_cell(kBallSetShare, Qt::AlignHCenter, QStringLiteral("ball_set"));
    _count_cell = add_cell(kCountShare, Qt::AlignRight, QStringLiteral("count"));
    _rate_cell = add_cell(kRateShare, Qt::AlignRight, QStringLiteral("rate"));
    _ball_set_cell->set_background(key_column_color());
    // The members' initial zeros are written out here, because the setters that normally fill
    // these cells have not run yet.
    _count_cell->set_text(QString::number(_count));
    _rate_cell->set_text(percent_text(_rate));
}

void DataGridBallSetsRow::set_ball_set(const QString& value)
{
    _ball_set = value;
    _ball_set_cell->set_text(value);
}

void DataGridBallSetsRow::set_count(qint64 value)
{
    _count = value;
    _count_cell->set_text(QString::number(value));
}

void DataGridBallSetsRow::set_rate(double value)
{
    _rate = value;
    _rate_cell->set_text(percent_text(value));
}

DataGridBallSetsHeader::DataGridBallSetsHeader(QWidget* parent) : HeaderItem(parent)
{
    add_cell(QStringLiteral("セット球"), kBallSetShare, QStringLiteral("ball_set"));
    add_cell(QStringLiteral("選出回数"), kCountShare, QStringLiteral("count"));
    add_cell(QStringLiteral("選出率"), kRateShare, QStringLiteral("rate"));
}
