#pragma once

#include <QColor>
#include <QString>

#include "datagrid/header_item.h"
#include "datagrid/row_item.h"

class DataLabel;

// A row of the recent-run grid: one draw's number and ball set. A row whose ball set occurs more
// than once in the run (`is_duplicated`) is drawn light red, every other row white; both cells
// follow `bg_color`. Rows are not selectable.
class DataGridRecentlyRow : public RowItem {
    Q_OBJECT
    Q_PROPERTY(qint64 times READ times WRITE set_times)
    Q_PROPERTY(QString ball_set READ ball_set WRITE set_ball_set)
    Q_PROPERTY(
        bool is_duplicated READ is_duplicated WRITE set_is_duplicated NOTIFY is_duplicated_changed)
    Q_PROPERTY(QColor bg_color READ bg_color WRITE set_bg_color NOTIFY bg_color_changed)

public:
    static constexpr const char* class_name = "DataGridRecentlyRow";

    static QColor duplicated_color();
    static QColor plain_color();

    explicit DataGridRecentlyRow(QWidget* parent = nullptr);

    qint64 times() const { return _times; }
    void set_times(qint64 value);
    QString ball_set() const { return _ball_set; }
    void set_ball_set(const QString& value);
    bool is_duplicated() const { return _is_duplicated; }
    // Also sets `bg_color`: light red when true, white when false.
    void set_is_duplicated(bool value);
    QColor bg_color() const { return _bg_color; }
    // Colours both cells, as their default and their current background.
    void set_bg_color(const QColor& color);

signals:
    void is_duplicated_changed(bool value);
    void bg_color_changed(const QColor& color);

private:
    qint64 _times = 0;
    QString _ball_set;
    bool _is_duplicated = false;
    QColor _bg_color;
    DataLabel* _times_cell;
    DataLabel* _ball_set_cell;
};

// The header of the recent-run grid; its cells are named after the row's columns.
class DataGridRecentlyHeader : public HeaderItem {
    Q_OBJECT
public:
    explicit DataGridRecentlyHeader(QWidget* parent = nullptr);
};
