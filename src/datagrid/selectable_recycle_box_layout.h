#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <vector>

#include "datagrid/grid_data.h"
#include "datagrid/row_item.h"

// The row layout of a grid: rows of one fixed height stacked in data order from the top, with
// single selection by click. It covers the visible part of the list and holds row widgets only for
// the rows in view plus the ones it keeps for reuse; moving the scroll offset rebinds widgets to
// other items instead of creating new ones. Row positions follow from the index alone.
//
// Selection: `selected_row` is null until the first click, then the widget that shows the selected
// item, or a new dummy row after the selected row is clicked again. While an item is selected its
// widget is reserved for it: scrolled out of view, it is hidden rather than reused, so that
// `selected_row` keeps showing and holding the selected item's values.
class SelectableRecycleBoxLayout : public QWidget {
    Q_OBJECT
    Q_PROPERTY(RowItem* selected_row READ selected_row NOTIFY selected_row_changed)

public:
    explicit SelectableRecycleBoxLayout(QWidget* parent = nullptr);
    ~SelectableRecycleBoxLayout() override;

    QString viewclass() const { return _viewclass; }
    // Discards the row widgets of the previous class; rows are created from the new one.
    void set_viewclass(const QString& viewclass);

    const GridData& data() const { return _data; }
    // Shows new data: no item is selected afterwards, every row shows the default colours, and
    // `selected_row` keeps its value without a report. The caller decides whether data is new.
    void set_data(GridData data);
    // Leaves no item selected, as new data does, but keeps the data and the scroll position.
    void clear_selection();
    int item_count() const { return grid_data_size(_data); }

    int row_height() const { return _row_height; }
    void set_row_height(int row_height);
    int bottom_padding() const { return _bottom_padding; }
    void set_bottom_padding(int bottom_padding);
    // The layout's minimum height: all rows and the bottom padding.
    qint64 content_height() const;

    // Distance from the top of the content to the top of the visible part.
    int scroll_offset() const { return _offset; }
    void set_scroll_offset(int offset);

    RowItem* selected_row() const { return _selected_row; }
    // Index of the selected item, or -1.
    int selected_index() const { return _selected; }

    // A click on `row`, which shows item `index`.
    void select_with_touch(int index, RowItem* row);
    // Gives a row just bound to item `index` that item's selection state.
    void apply_selection(int index, RowItem* row);
    // The click at `pos` (layout coordinates): passes it to the row under it.
    bool touch_at(const QPoint& pos);

    // The row widget showing item `index`, or null when that item is not in view.
    RowItem* row_for_index(int index) const { return _bound.value(index, nullptr); }
    // The row widgets in view, in data order.
    QList<RowItem*> visible_rows() const;
    // Every row widget the layout has created, in view or kept for reuse.
    int row_widget_count() const { return int(_rows.size()); }

signals:
    void selected_row_changed(RowItem* row);
    void content_height_changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Binds the items that came into view and places every row; `rebind_all` also rebinds the
    // widgets that stay in view (new data).
    void _refresh_views(bool rebind_all = false);
    RowItem* _take_view(int index);
    void _discard_views();
    void _set_selected_row(RowItem* row);
    // The hidden widget reserved for the selected item, if that item is out of view.
    bool _is_reserved(const RowItem* row) const;

    QString _viewclass;
    GridData _data;
    int _row_height = 30;
    int _bottom_padding = 30;
    int _offset = 0;
    quint64 _generation = 0;  // counts changes of data and row class

    std::vector<RowItem*> _rows;   // every row widget created, owned as children
    std::vector<RowItem*> _spare;  // hidden, free for the next item that comes into view
    QHash<int, RowItem*> _bound;   // item index -> widget in view

    int _selected = -1;
    QPointer<RowItem> _selected_row;
    RowItem* _dummy = nullptr;  // the current dummy row, owned here while it is selected_row
};
