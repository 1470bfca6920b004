#pragma once

#include <QVariantMap>
#include <QWidget>

#include <functional>

class DataLabel;
class QHBoxLayout;
class SelectableRecycleBoxLayout;

// The base of every row class of a grid: a horizontal box of DataLabel cells, left to right in
// column order, that the grid binds to one row map at a time. A row class declares one Q_PROPERTY
// per column key; binding writes each key of the row map to the property of that name and skips
// keys the class does not declare. Row classes are registered by name and created by the grid
// through its `viewclass`.
class RowItem : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool selectable READ selectable WRITE set_selectable NOTIFY selectable_changed)
    Q_PROPERTY(bool is_dummy READ is_dummy CONSTANT)

public:
    using Factory = std::function<RowItem*()>;

    // A dummy row stands for an empty selection: no cells, never shown, part of no grid.
    explicit RowItem(bool is_dummy = false, QWidget* parent = nullptr);

    bool selectable() const { return _selectable; }
    void set_selectable(bool selectable);
    bool is_dummy() const { return _is_dummy; }
    // Index in the grid data of the item this widget shows; -1 until bound.
    int index() const { return _index; }

    // Appends a cell taking `width_share` of the row's width (the shares of a row add up to 1).
    DataLabel* add_cell(double width_share, Qt::Alignment halign = Qt::AlignLeft,
                        const QString& object_name = {});
    void add_cell(QWidget* cell, double width_share);

    // Sets `is_selected` of every direct child that is a DataLabel; other children are left alone.
    void _update_selection_state(bool is_selected);

    // Shows item `index` of `layout`'s data: clears the selection colours, stores the index,
    // applies the keys of `row`, then takes the item's selection state from the layout.
    // Value-driven colour handlers of a row class thus run on unselected cells, and the selection
    // colours come last.
    void bind_item(SelectableRecycleBoxLayout* layout, int index, const QVariantMap& row);

    // Writes each key of `row` to the property of that name that the row class declares; other
    // keys are skipped. Binding uses it; so does the grid to format a row that no widget shows.
    void apply_keys(const QVariantMap& row);

    // The row's DataLabel cells, left to right.
    QList<DataLabel*> cells() const;

    // A click at `pos` (row coordinates) that no cell took: selects the row's item through its
    // layout. Answers whether the row handled it.
    bool handle_touch(const QPoint& pos);

    // Registry of row classes by name.
    static void register_class(const QString& name, Factory factory);
    template <class Row>
    static void register_class(const QString& name)
    {
        register_class(name, [] { return new Row; });
    }
    static bool is_registered(const QString& name);
    // Registers `Row` under its `class_name` unless a class of that name is registered already;
    // a screen calls it for its row classes before its grids name them, as often as it is built.
    template <class Row>
    static void register_row_class()
    {
        if (!is_registered(QString::fromUtf8(Row::class_name)))
            register_class<Row>(QString::fromUtf8(Row::class_name));
    }
    // A new row of the class registered as `name`, or null when no class has that name.
    static RowItem* create(const QString& name);

signals:
    void selectable_changed(bool selectable);

private:
    QHBoxLayout* _box = nullptr;
    SelectableRecycleBoxLayout* _layout = nullptr;
    int _index = -1;
    bool _selectable = false;
    const bool _is_dummy;
};
