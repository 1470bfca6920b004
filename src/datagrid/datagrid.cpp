#include "datagrid/datagrid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "datagrid/recycle_view.h"
#include "datagrid/selectable_recycle_box_layout.h"

DataGrid::DataGrid(QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    _header_anchor = new QWidget(this);
    _header_anchor->setObjectName(QStringLiteral("header_anchor"));
    _header_box = new QHBoxLayout(_header_anchor);
    _header_box->setContentsMargins(0, 0, 0, 0);
    _header_box->setSpacing(0);
    box->addWidget(_header_anchor);

    _recycle_view = new RecycleView(this);
    _recycle_view->setObjectName(QStringLiteral("recycle_view"));
    box->addWidget(_recycle_view, 1);

    _box_layout = _recycle_view->box_layout();
    _box_layout->setObjectName(QStringLiteral("box_layout"));
    connect(_box_layout, &SelectableRecycleBoxLayout::selected_row_changed, this,
            &DataGrid::selected_row_changed);

    // The header's cells line up with the rows' cells: while the scroll bar takes room beside the
    // rows, the header leaves the same room free.
    _recycle_view->installEventFilter(this);
    _recycle_view->viewport()->installEventFilter(this);

    _set_header();
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Either one may be resized last when the scroll bar comes or goes.
    if ((watched == _recycle_view || watched == _recycle_view->viewport())
        && event->type() == QEvent::Resize) {
        const int beside = _recycle_view->width() - _recycle_view->viewport()->width();
        _header_box->setContentsMargins(0, 0, qMax(0, beside), 0);
        _header_box->activate();
    }
    return QWidget::eventFilter(watched, event);
}

QString DataGrid::viewclass() const
{
    return _box_layout->viewclass();
}

void DataGrid::set_viewclass(const QString& viewclass)
{
    if (viewclass == _box_layout->viewclass())
        return;
    _box_layout->set_viewclass(viewclass);
    emit viewclass_changed(viewclass);
}

const GridData& DataGrid::data() const
{
    return _box_layout->data();
}

void DataGrid::set_data(const GridData& data)
{
    if (same_grid_data(data, _box_layout->data()))
        return;
    _box_layout->set_data(data);
    emit data_changed();
}

void DataGrid::set_data(QList<QVariantMap> rows)
{
    set_data(make_grid_data(std::move(rows)));
}

void DataGrid::clear_selection()
{
    _box_layout->clear_selection();
}

void DataGrid::set_header_item(HeaderItem* header)
{
    if (header == _header_item)
        return;
    HeaderItem* old = _header_item;
    _header_item = header;
    if (old) {
        _header_box->removeWidget(old);
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    _set_header();
    emit header_item_changed(header);
}

void DataGrid::set_header_height(int header_height)
{
    if (header_height == _header_height)
        return;
    _header_height = header_height;
    _set_header();
    emit header_height_changed(header_height);
}

void DataGrid::_set_header()
{
    _header_anchor->setFixedHeight(_header_item ? std::max(0, _header_height) : 0);
    if (_header_item && _header_box->indexOf(_header_item) < 0) {
        _header_box->addWidget(_header_item);
        _header_item->show();
    }
    // The list below takes the new height at once, so a scroll right after sees its real size.
    layout()->activate();
}

int DataGrid::row_height() const
{
    return _box_layout->row_height();
}

void DataGrid::set_row_height(int row_height)
{
    if (row_height == _box_layout->row_height())
        return;
    _box_layout->set_row_height(row_height);
    emit row_height_changed(_box_layout->row_height());
}

int DataGrid::bottom_padding() const
{
    return _box_layout->bottom_padding();
}

void DataGrid::set_bottom_padding(int bottom_padding)
{
    if (bottom_padding == _box_layout->bottom_padding())
        return;
    _box_layout->set_bottom_padding(bottom_padding);
    emit bottom_padding_changed(_box_layout->bottom_padding());
}

RowItem* DataGrid::selected_row() const
{
    return _box_layout->selected_row();
}

void DataGrid::scroll_to_top()
{
    _recycle_view->scroll_to_top();
}

void DataGrid::scroll_to_bottom()
{
    _recycle_view->scroll_to_bottom();
}
