/*
 * Shows one draw of the recent run and colours it by whether its ball set repeats. The flag drives
 * the colour: set_is_duplicated picks one and set_bg_color paints both cells, each signalling only
 * a real change.
 */
#include "app/screens/ball_sets/datagrid_recently_row.h"

#include "app/screens/cell_format.h"
#include "datagrid/data_label.h"

namespace {

constexpr double kTimesShare = 0.5;
constexpr double kBallSetShare = 0.5;

}  // namespace

QColor DataGridRecentlyRow::duplicated_color()
{
    return QColor::fromRgbF(1.0, 0.9, 0.9, 1.0);
}

QColor DataGridRecentlyRow::plain_color()
{
    return plain_cell_color();
}

DataGridRecentlyRow::DataGridRecentlyRow(QWidget* parent)
    : RowItem(false, parent)
    , _bg_color(plain_color())
{
    set_selectable(false);
    _times_cell = add_cell(kTimesShare, Qt::AlignRight, QStringLiteral("times"));
    _ball_set_cell = add_cell(kBallSetShare, Qt::AlignHCenter, QStringLiteral("ball_set"));
    _times_cell->set_text(QString::number(_times));
    // Painted directly, because `_bg_color` already holds the plain colour and set_bg_color would
    // return without touching the cells.
    for (DataLabel* cell : {_times_cell, _ball_set_cell})
        cell->set_background(_bg_color);
}

void DataGridRecentlyRow::set_times(qint64 value)
{
    _times = value;
    _times_cell->set_text(QString::number(value));
}

void DataGridRecentlyRow::set_ball_set(const QString& value)
{
    _ball_set = value;
    _ball_set_cell->set_text(value);
}

void DataGridRecentlyRow::set_is_duplicated(bool value)
{
    if (value == _is_duplicated)
        return;
    // The flag is stored before the colour changes, so a slot on bg_color_changed already reads
    // the new flag; is_duplicated_changed follows once the cells are painted.
    _is_duplicated = value;
    set_bg_color(value ? duplicated_color() : plain_color());
    emit is_duplicated_changed(value);
}

void DataGridRecentlyRow::set_bg_color(const QColor& color)
{
    if (color == _bg_color)
        return;
    _bg_color = color;
    // The default colour too, so that the colour would outlast a selection of the row.
    for (DataLabel* cell : {_times_cell, _ball_set_cell})
        cell->set_background(color);
    emit bg_color_changed(color);
}

DataGridRecentlyHeader::DataGridRecentlyHeader(QWidget* parent) : HeaderItem(parent)
{
    add_cell(QStringLiteral("抽選回"), kTimesShare, QStringLiteral("times"));
    add_cell(QStringLiteral("セット球"), kBallSetShare, QStringLiteral("ball_set"));
}
