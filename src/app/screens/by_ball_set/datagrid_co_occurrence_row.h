#pragma once

#include <QString>

#include "datagrid/header_item.h"
#include "datagrid/row_item.h"

class DataLabel;

// A row of the by-ball-set co-occurrence grid: another number, how often it was drawn together with
// the chosen one, and how often it was drawn at all with the chosen ball set. The number stands in
// a light blue key column. Rows are not selectable.
//
// Cells, by object name: `label_number`, `label_co_occurrence`, `label_count`.
class DataGridCoOccurrenceRow : public RowItem {
    Q_OBJECT
    Q_PROPERTY(int numbers READ numbers WRITE set_numbers)
    Q_PROPERTY(qint64 co_occurrence READ co_occurrence WRITE set_co_occurrence)
    Q_PROPERTY(qint64 count READ count WRITE set_count)

public:
    static constexpr const char* class_name = "DataGridCoOccurrenceRow";

    explicit DataGridCoOccurrenceRow(QWidget* parent = nullptr);

    int numbers() const { return _numbers; }
    void set_numbers(int value);
    qint64 co_occurrence() const { return _co_occurrence; }
    void set_co_occurrence(qint64 value);
    qint64 count() const { return _count; }
    void set_count(qint64 value);

private:
    int _numbers = 0;
    qint64 _co_occurrence = 0;
    qint64 _count = 0;
    DataLabel* _label_number;
    DataLabel* _label_co_occurrence;
    DataLabel* _label_count;
};

// The header of the co-occurrence grid; its cells are named after the row's columns.
class DataGridCoOccurrenceHeader : public HeaderItem {
    Q_OBJECT
public:
    explicit DataGridCoOccurrenceHeader(QWidget* parent = nullptr);
};
