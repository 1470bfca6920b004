#pragma once

#include <QString>

#include "datagrid/header_item.h"
#include "datagrid/row_item.h"

class DataLabel;

// A row of the by-ball-set frequency grid: one number, how often it was drawn with the chosen ball
// set, its share of that ball set's draws and the normal CDF at its count. A row whose CDF value
// is above 0.975 stands out: light violet number, light red figures; the colours are the cells'
// default colours, so they come back after a deselection. Rows are selectable.
//
// Cells, by object name: `label_number`, `label_count`, `label_rate`, `label_cdf_value`.
class DataGridFrequencyCountRow : public RowItem {
    Q_OBJECT
    Q_PROPERTY(int numbers READ numbers WRITE set_numbers)
    Q_PROPERTY(qint64 count READ count WRITE set_count)
    Q_PROPERTY(double rate READ rate WRITE set_rate)
    Q_PROPERTY(double cdf_value READ cdf_value WRITE set_cdf_value)

public:
    static constexpr const char* class_name = "DataGridFrequencyCountRow";

    explicit DataGridFrequencyCountRow(QWidget* parent = nullptr);

    int numbers() const { return _numbers; }
    void set_numbers(int value);
    qint64 count() const { return _count; }
    void set_count(qint64 value);
    double rate() const { return _rate; }
    void set_rate(double value);
    double cdf_value() const { return _cdf_value; }
    // Also colours the row by the value (see the class comment); NaN shows as "nan".
    void set_cdf_value(double value);

private:
    void _apply_colors();

    int _numbers = 0;
    qint64 _count = 0;
    double _rate = 0.0;
    double _cdf_value = 0.0;
    DataLabel* _label_number;
    DataLabel* _label_count;
    DataLabel* _label_rate;
    DataLabel* _label_cdf_value;
};

// The header of the frequency grid; its cells are named after the row's columns.
class DataGridFrequencyCountHeader : public HeaderItem {
    Q_OBJECT
public:
    explicit DataGridFrequencyCountHeader(QWidget* parent = nullptr);
};
