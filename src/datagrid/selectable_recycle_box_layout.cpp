#include "datagrid/selectable_recycle_box_layout.h"

#include <QResizeEvent>

#include <algorithm>

#include "datagrid/row_item.h"

SelectableRecycleBoxLayout::SelectableRecycleBoxLayout(QWidget* parent) : QWidget(parent)
{ }

SelectableRecycleBoxLayout::~SelectableRecycleBoxLayout()
{
    delete _dummy;
}

void SelectableRecycleBoxLayout::set_viewclass(const QString& viewclass)
{
    if (viewclass == _viewclass)
        return;
    _viewclass = viewclass;
    ++_generation;
    _discard_views();
    _refresh_views();
}

void SelectableRecycleBoxLayout::set_data(GridData data)
{
    const qint64 old_height = content_height();
    _data = std::move(data);
    ++_generation;
    // The widget reserved for the old selection goes back to the spares; widgets in view keep
    // their places and are rebound to the new items, which also clears their selection colours.
    if (_selected >= 0 && _selected_row && _is_reserved(_selected_row)) {
        if (_selected_row->selectable())
            _selected_row->_update_selection_state(false);
        _spare.push_back(_selected_row);
    }
    _selected = -1;
    _refresh_views(true);
    if (content_height() != old_height)
        emit content_height_changed();
}

void SelectableRecycleBoxLayout::clear_selection()
{
    if (_selected < 0)
        return;
    if (_selected_row) {
        if (_selected_row->selectable())
            _selected_row->_update_selection_state(false);
        // A widget kept hidden for the selected item is free again.
        if (_is_reserved(_selected_row))
            _spare.push_back(_selected_row);
    }
    _selected = -1;
}

void SelectableRecycleBoxLayout::set_row_height(int row_height)
{
    row_height = std::max(1, row_height);
    if (row_height == _row_height)
        return;
    _row_height = row_height;
    _refresh_views();
    emit content_height_changed();
}

void SelectableRecycleBoxLayout::set_bottom_padding(int bottom_padding)
{
    bottom_padding = std::max(0, bottom_padding);
    if (bottom_padding == _bottom_padding)
        return;
    _bottom_padding = bottom_padding;
    emit content_height_changed();
}

qint64 SelectableRecycleBoxLayout::content_height() const
{
    return qint64(item_count()) * _row_height + _bottom_padding;
}

void SelectableRecycleBoxLayout::set_scroll_offset(int offset)
{
    offset = std::max(0, offset);
    if (offset == _offset)
        return;
    const qint64 shift = qint64(_offset) - offset;
    _offset = offset;
    // Moving the drawn pixels and the row widgets together leaves only the strip that came into
    // view to be painted; a jump of a whole view or more repaints everything anyway.
    if (std::abs(shift) < height() && isVisible())
        scroll(0, int(shift));
    _refresh_views();
}

QList<RowItem*> SelectableRecycleBoxLayout::visible_rows() const
{
    QList<int> indexes = _bound.keys();
    std::sort(indexes.begin(), indexes.end());
    QList<RowItem*> rows;
    rows.reserve(indexes.size());
    for (int index : indexes)
        rows.append(_bound.value(index));
    return rows;
}

void SelectableRecycleBoxLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _refresh_views();
}

void SelectableRecycleBoxLayout::_refresh_views(bool rebind_all)
{
    const int count = item_count();
    int first = 0;
    int last = -1;
    if (count > 0 && height() > 0 && !_viewclass.isEmpty()) {
        first = int(std::min<qint64>(_offset / _row_height, count));
        last = int(std::min<qint64>((qint64(_offset) + height() - 1) / _row_height, count - 1));
    }

    // Widgets whose items left the view become spares, except the one reserved for the selection.
    for (auto it = _bound.begin(); it != _bound.end();) {
        if (it.key() < first || it.key() > last) {
            RowItem* row = it.value();
            it = _bound.erase(it);
            row->hide();
            if (!(_selected >= 0 && row == _selected_row))
                _spare.push_back(row);
        } else {
            ++it;
        }
    }

    for (int index = first; index <= last; ++index) {
        RowItem* row = _bound.value(index, nullptr);
        if (row && !rebind_all)
            continue;
        if (!row) {
            row = _take_view(index);
            if (!row)
                break;
            _bound.insert(index, row);
        }
        const quint64 generation = _generation;
        row->bind_item(this, index, _data->row(index));
        // A selection report during binding may have let an observer replace the data or the row
        // class; that change has already laid out the rows anew.
        if (generation != _generation)
            return;
    }

    const int w = width();
    for (auto it = _bound.cbegin(); it != _bound.cend(); ++it) {
        RowItem* row = it.value();
        row->setGeometry(0, int(qint64(it.key()) * _row_height - _offset), w, _row_height);
        if (row->isHidden())
            row->show();
    }
}

RowItem* SelectableRecycleBoxLayout::_take_view(int index)
{
    if (index == _selected && _selected_row && !_selected_row->is_dummy())
        return _selected_row;
    if (!_spare.empty()) {
        RowItem* row = _spare.back();
        _spare.pop_back();
        return row;
    }
    RowItem* row = RowItem::create(_viewclass);
    if (!row)
        return nullptr;
    row->setParent(this);
    row->hide();
    _rows.push_back(row);
    return row;
}

void SelectableRecycleBoxLayout::_discard_views()
{
    // A selected widget of the old class no longer belongs to the grid: the selection is cleared.
    _selected = -1;
    _bound.clear();
    _spare.clear();
    for (RowItem* row : _rows)
        delete row;
    _rows.clear();
}

bool SelectableRecycleBoxLayout::_is_reserved(const RowItem* row) const
{
    return _selected >= 0 && row == _selected_row && _bound.value(_selected) != row;
}

void SelectableRecycleBoxLayout::select_with_touch(int index, RowItem* row)
{
    if (index < 0 || index >= item_count())
        return;
    if (index == _selected) {
        // A second click on the selected row deselects it.
        _selected = -1;
        if (row->selectable())
            row->_update_selection_state(false);
        RowItem* old_dummy = _dummy;
        _dummy = new RowItem(true);
        _set_selected_row(_dummy);
        if (old_dummy)
            old_dummy->deleteLater();
        return;
    }

    if (_selected >= 0 && _selected_row) {
        RowItem* previous = _selected_row;
        if (previous->selectable())
            previous->_update_selection_state(false);
        if (_is_reserved(previous))
            _spare.push_back(previous);
    }
    _selected = index;
    // Colours first: an observer that replaces the data on the report must find them in place to
    // clear them.
    if (row->selectable())
        row->_update_selection_state(true);
    RowItem* old_dummy = _dummy;
    _dummy = nullptr;
    _set_selected_row(row);
    if (old_dummy)
        old_dummy->deleteLater();
}

void SelectableRecycleBoxLayout::apply_selection(int index, RowItem* row)
{
    if (index != _selected)
        return;
    if (row->selectable())
        row->_update_selection_state(true);
    if (row != _selected_row) {
        if (_selected_row && !_selected_row->is_dummy() && _is_reserved(_selected_row))
            _spare.push_back(_selected_row);
        _set_selected_row(row);
    }
}

void SelectableRecycleBoxLayout::_set_selected_row(RowItem* row)
{
    _selected_row = row;
    // Told on every selection, even when the same widget object is selected again.
    emit selected_row_changed(row);
}

bool SelectableRecycleBoxLayout::touch_at(const QPoint& pos)
{
    QWidget* widget = childAt(pos);
    while (widget && widget->parentWidget() != this)
        widget = widget->parentWidget();
    auto* row = qobject_cast<RowItem*>(widget);
    return row && row->handle_touch(row->mapFromParent(pos));
}
