#include "app/screens/by_ball_set/datagrid_co_occurrence_row.h"

#include "app/screens/cell_format.h"
#include "datagrid/data_label.h"

namespace {

constexpr double kNumberShare = 0.3;
constexpr double kCoOccurrenceShare = 0.4;
constexpr double kCountShare = 0.3;

}  // namespace

DataGridCoOccurrenceRow::DataGridCoOccurrenceRow(QWidget* parent) : RowItem(false, parent)
{
    set_selectable(false);
    _label_number = add_cell(kNumberShare, Qt::AlignHCenter, QStringLiteral("label_number"));
    _label_co_occurrence =
        add_cell(kCoOccurrenceShare, Qt::AlignRight, QStringLiteral("label_co_occurrence"));
    _label_count = add_cell(kCountShare, Qt::AlignRight, QStringLiteral("label_count"));
    _label_number->set_background(key_column_color());
    set_numbers(_numbers);
    set_co_occurrence(_co_occurrence);
    set_count(_count);
}

void DataGridCoOccurrenceRow::set_numbers(int value)
{
    _numbers = value;
    _label_number->set_text(number_text(value));
}

void DataGridCoOccurrenceRow::set_co_occurrence(qint64 value)
{
    _co_occurrence = value;
    _label_co_occurrence->set_text(QString::number(value));
}

void DataGridCoOccurrenceRow::set_count(qint64 value)
{
    _count = value;
    _label_count->set_text(QString::number(value));
}

DataGridCoOccurrenceHeader::DataGridCoOccurrenceHeader(QWidget* parent) : HeaderItem(parent)
{
    add_cell(QStringLiteral("数字"), kNumberShare, QStringLiteral("numbers"));
    add_cell(QStringLiteral("同時出現回数"), kCoOccurrenceShare, QStringLiteral("co_occurrence"));
    add_cell(QStringLiteral("出現回数"), kCountShare, QStringLiteral("count"));
}
