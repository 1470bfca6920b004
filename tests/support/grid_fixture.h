#pragma once

// A small row family and helpers shared by the grid tests: rows with a number, a name and a score
// whose cell turns light red above 0.5, driven through a real window under the offscreen platform.

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>

#include "datagrid/data_label.h"
#include "datagrid/datagrid.h"
#include "datagrid/header_item.h"
#include "datagrid/row_item.h"

class TestRow : public RowItem {
    Q_OBJECT
    Q_PROPERTY(int number READ number WRITE set_number NOTIFY number_changed)
    Q_PROPERTY(QString name READ name WRITE set_name NOTIFY name_changed)
    Q_PROPERTY(double score READ score WRITE set_score NOTIFY score_changed)

public:
    static QColor highlight_color() { return QColor::fromRgbF(1.0, 0.85, 0.85, 1.0); }

    explicit TestRow(bool selectable = true);

    int number() const { return _number; }
    void set_number(int number);
    QString name() const { return _name; }
    void set_name(const QString& name);
    double score() const { return _score; }
    void set_score(double score);

    DataLabel* label_number;
    DataLabel* label_name;
    DataLabel* label_score;

signals:
    void number_changed();
    void name_changed();
    void score_changed();

private:
    int _number = 0;
    QString _name;
    double _score = 0.0;
};

class PlainRow : public TestRow {
    Q_OBJECT
public:
    PlainRow() : TestRow(false) { }
};

class TestHeader : public HeaderItem {
    Q_OBJECT
public:
    TestHeader();
};

// Registers TestRow and PlainRow under their class names.
void register_test_rows();

// Row maps: number i, name "row i", score 0.9 for every fifth row (0, 5, 10, ...), else 0.1.
QList<QVariantMap> make_rows(int count, int first_number = 0);
bool is_highlighted(int number);

// Builds row maps on demand and counts how many it built.
class CountingSource : public GridDataSource {
public:
    explicit CountingSource(int size) : _size(size) { }
    int size() const override { return _size; }
    QVariantMap row(int index) const override;
    int built() const { return _built; }

private:
    int _size;
    mutable int _built = 0;
};

// A shown top-level window holding one grid of TestRow rows with a TestHeader: 400 x 330, so the
// list shows exactly ten 30-dp rows below the 30-dp header.
struct GridWindow {
    explicit GridWindow(const QString& viewclass = QStringLiteral("TestRow"), int rows = 100);
    std::unique_ptr<QWidget> window;
    DataGrid* grid = nullptr;
};

// Real mouse input through the window.
void click_at(QWidget* widget, QPoint pos);
bool click_row(DataGrid* grid, int index);
void drag(QWidget* widget, QPoint from, QPoint to, int steps = 8);

// Empty when every row in view shows the selection colours exactly when it shows the selected
// item and its class is selectable; otherwise what is wrong.
QString selection_colour_fault(DataGrid* grid);
QColor selected_blue();
