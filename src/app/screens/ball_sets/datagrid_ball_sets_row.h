#pragma once

#include <QString>

#include "datagrid/header_item.h"
#include "datagrid/row_item.h"

class DataLabel;

// A row of the ball-set usage grid: one ball set, how many draws used it and their share of all
// draws. The ball set stands in a light blue key column. Rows are not selectable.
class DataGridBallSetsRow : public RowItem {
    Q_OBJECT
    Q_PROPERTY(QString ball_set READ ball_set WRITE set_ball_set)
    Q_PROPERTY(qint64 count READ count WRITE set_count)
    Q_PROPERTY(double rate READ rate WRITE set_rate)

public:
    static constexpr const char* class_name = "DataGridBallSetsRow";

    explicit DataGridBallSetsRow(QWidget* parent = nullptr);

    QString ball_set() const { return _ball_set; }
    void set_ball_set(const QString& value);
    qint64 count() const { return _count; }
    void set_count(qint64 value);
    double rate() const { return _rate; }
    void set_rate(double value);

private:
    QString _ball_set;
    qint64 _count = 0;
    double _rate = 0.0;
    DataLabel* _ball_set_cell;
    DataLabel* _count_cell;
    DataLabel* _rate_cell;
};

// The header of the ball-set usage grid; its cells are named after the row's columns.
class DataGridBallSetsHeader : public HeaderItem {
    Q_OBJECT
public:
    explicit DataGridBallSetsHeader(QWidget* parent = nullptr);
};
