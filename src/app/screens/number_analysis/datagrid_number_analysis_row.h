#pragma once

#include <QString>

#include "datagrid/header_item.h"
#include "datagrid/row_item.h"

class DataLabel;

// A row of the number analysis grid: one number with its count in the chosen draws, the count a
// fair draw leads one to expect, its standard score, the draws since it last came up and its
// longest absence. A count outside the fair band colours the count cell.
class DataGridNumberAnalysisRow : public RowItem {
    Q_OBJECT
    Q_PROPERTY(int number READ number WRITE set_number)
    Q_PROPERTY(int count READ count WRITE set_count)
    Q_PROPERTY(double expected READ expected WRITE set_expected)
    Q_PROPERTY(double z READ z WRITE set_z)
    Q_PROPERTY(int draws_since READ draws_since WRITE set_draws_since)
    Q_PROPERTY(int longest_absence READ longest_absence WRITE set_longest_absence)
    Q_PROPERTY(bool outside_band READ outside_band WRITE set_outside_band)

public:
    static constexpr const char* class_name = "DataGridNumberAnalysisRow";

    explicit DataGridNumberAnalysisRow(QWidget* parent = nullptr);

    int number() const { return _number; }
    void set_number(int value);
    int count() const { return _count; }
    void set_count(int value);
    double expected() const { return _expected; }
    void set_expected(double value);
    double z() const { return _z; }
    void set_z(double value);
    int draws_since() const { return _draws_since; }
    void set_draws_since(int value);
    int longest_absence() const { return _longest_absence; }
    void set_longest_absence(int value);
    bool outside_band() const { return _outside_band; }
    void set_outside_band(bool value);

    // Texts as the cells show them.
    static QString expected_text(double value);
    static QString z_text(double value);
    static QString draws_since_text(int value);

private:
    int _number = 0;
    int _count = 0;
    double _expected = 0;
    double _z = 0;
    int _draws_since = -1;
    int _longest_absence = 0;
    bool _outside_band = false;
    DataLabel* _number_cell;
    DataLabel* _count_cell;
    DataLabel* _expected_cell;
    DataLabel* _z_cell;
    DataLabel* _draws_since_cell;
    DataLabel* _longest_absence_cell;
};

class DataGridNumberAnalysisHeader : public HeaderItem {
    Q_OBJECT
public:
    explicit DataGridNumberAnalysisHeader(QWidget* parent = nullptr);
};
