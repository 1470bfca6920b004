#include "app/screens/by_ball_set/datagrid_frequency_count_row.h"

#include <QColor>

#include "app/screens/cell_format.h"
#include "datagrid/data_label.h"
#include "draws/number_statistics.h"

namespace {

constexpr double kNumberShare = 0.18;
constexpr double kCountShare = 0.22;
constexpr double kRateShare = 0.2;
constexpr double kCdfShare = 0.4;

QColor outstanding_key_color()
{
    return QColor::fromRgbF(0.92, 0.85, 1.0, 1.0);
}

QColor outstanding_color()
{
    return QColor::fromRgbF(1.0, 0.85, 0.85, 1.0);
}

}  // namespace

DataGridFrequencyCountRow::DataGridFrequencyCountRow(QWidget* parent) : RowItem(false, parent)
{
    set_selectable(true);
    _label_number = add_cell(kNumberShare, Qt::AlignHCenter, QStringLiteral("label_number"));
    _label_count = add_cell(kCountShare, Qt::AlignRight, QStringLiteral("label_count"));
    _label_rate = add_cell(kRateShare, Qt::AlignRight, QStringLiteral("label_rate"));
    _label_cdf_value = add_cell(kCdfShare, Qt::AlignRight, QStringLiteral("label_cdf_value"));
    set_numbers(_numbers);
    set_count(_count);
    set_rate(_rate);
    set_cdf_value(_cdf_value);
}

void DataGridFrequencyCountRow::set_numbers(int value)
{
    _numbers = value;
    _label_number->set_text(number_text(value));
}

void DataGridFrequencyCountRow::set_count(qint64 value)
{
    _count = value;
    _label_count->set_text(QString::number(value));
}

void DataGridFrequencyCountRow::set_rate(double value)
{
    _rate = value;
    _label_rate->set_text(percent_text(value));
}

void DataGridFrequencyCountRow::set_cdf_value(double value)
{
    _cdf_value = value;
    // Qt writes a NaN as "nan" in every format.
    _label_cdf_value->set_text(QString::number(value, 'f', 5));
    _apply_colors();
}

void DataGridFrequencyCountRow::_apply_colors()
{
    const bool outstanding = number_statistics::is_outstanding(_cdf_value);
    _label_number->set_background(outstanding ? outstanding_key_color() : key_column_color());
    for (DataLabel* cell : {_label_count, _label_rate, _label_cdf_value})
        cell->set_background(outstanding ? outstanding_color() : plain_cell_color());
}

DataGridFrequencyCountHeader::DataGridFrequencyCountHeader(QWidget* parent) : HeaderItem(parent)
{
    add_cell(QStringLiteral("数字"), kNumberShare, QStringLiteral("numbers"));
    add_cell(QStringLiteral("出現回数"), kCountShare, QStringLiteral("count"));
    add_cell(QStringLiteral("出現率"), kRateShare, QStringLiteral("rate"));
    add_cell(QStringLiteral("累積分布関数の値"), kCdfShare, QStringLiteral("cdf_value"));
}
