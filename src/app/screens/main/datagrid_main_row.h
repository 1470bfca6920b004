#pragma once

#include <QString>

#include <array>

#include "datagrid/header_item.h"
#include "datagrid/row_item.h"
#include "draws/draw_record.h"

class DataLabel;

// A row of the data management screen's grid: one draw. It shows the nine base columns; the list
// columns of the row maps have no property here and are skipped.
class DataGridMainRow : public RowItem {
    Q_OBJECT
    Q_PROPERTY(qint64 times READ times WRITE set_times)
    Q_PROPERTY(int first_num READ first_num WRITE set_first_num)
    Q_PROPERTY(int second_num READ second_num WRITE set_second_num)
    Q_PROPERTY(int third_num READ third_num WRITE set_third_num)
    Q_PROPERTY(int fourth_num READ fourth_num WRITE set_fourth_num)
    Q_PROPERTY(int fifth_num READ fifth_num WRITE set_fifth_num)
    Q_PROPERTY(int sixth_num READ sixth_num WRITE set_sixth_num)
    Q_PROPERTY(int bonus_num READ bonus_num WRITE set_bonus_num)
    Q_PROPERTY(QString ball_set READ ball_set WRITE set_ball_set)
    // moc needs a named getter and setter per property; each one goes to the number's index.

public:
    static constexpr const char* class_name = "DataGridMainRow";

    explicit DataGridMainRow(QWidget* parent = nullptr);

    qint64 times() const { return _times; }
    void set_times(qint64 value);
    int first_num() const { return _numbers[0]; }
    void set_first_num(int value) { set_number(0, value); }
    int second_num() const { return _numbers[1]; }
    void set_second_num(int value) { set_number(1, value); }
    int third_num() const { return _numbers[2]; }
    void set_third_num(int value) { set_number(2, value); }
    int fourth_num() const { return _numbers[3]; }
    void set_fourth_num(int value) { set_number(3, value); }
    int fifth_num() const { return _numbers[4]; }
    void set_fifth_num(int value) { set_number(4, value); }
    int sixth_num() const { return _numbers[5]; }
    void set_sixth_num(int value) { set_number(5, value); }
    int bonus_num() const { return _numbers[6]; }
    void set_bonus_num(int value) { set_number(6, value); }
    QString ball_set() const { return _ball_set; }
    void set_ball_set(const QString& value);

private:
    // Number `column` of DrawRecord::numbers.
    void set_number(int column, int value);

    qint64 _times = 0;
    std::array<int, DrawRecord::kNumberCount> _numbers{};
    QString _ball_set;
    DataLabel* _times_cell;
    std::array<DataLabel*, DrawRecord::kNumberCount> _number_cells;
    DataLabel* _ball_set_cell;
};

class DataGridMainHeader : public HeaderItem {
    Q_OBJECT
public:
    explicit DataGridMainHeader(QWidget* parent = nullptr);
};
