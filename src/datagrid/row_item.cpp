/*
 * Turns a map of column values into a row of cells and routes clicks back to the owning layout.
 * The layout makes rows through the registry by name, then calls bind_item each time a widget
 * takes on an item, so one widget serves many items over its life. The layout pointer and index
 * stored there are what handle_touch later uses to report a selection.
 */
#include "datagrid/row_item.h"

#include <QHBoxLayout>
#include <QHash>
#include <QMetaProperty>

#include "datagrid/data_label.h"
#include "datagrid/grid_accessibility.h"
#include "datagrid/grid_cell.h"
#include "datagrid/selectable_recycle_box_layout.h"
#include "toolkit/layout_share.h"

namespace {

QHash<QString, RowItem::Factory>& registry()
{
    // Built on first call, so registering from another file's static initializer works too.
    static QHash<QString, RowItem::Factory> classes;
    return classes;
}

}  // namespace

RowItem::RowItem(bool is_dummy, QWidget* parent) : QWidget(parent), _is_dummy(is_dummy)
{
    datagrid::install_accessibility();
    if (_is_dummy)
        return;
    _box = toolkit::flush_box<QHBoxLayout>(this);
}

void RowItem::set_selectable(bool selectable)
{
    if (selectable == _selectable)
        return;
    _selectable = selectable;
    emit selectable_changed(selectable);
}

DataLabel* RowItem::add_cell(double width_share, Qt::Alignment halign, const QString& object_name)
{
    auto* cell = new DataLabel(this);
    cell->set_halign(halign);
    if (!object_name.isEmpty())
        cell->setObjectName(object_name);
    add_cell(cell, width_share);
    return cell;
}

void RowItem::add_cell(QWidget* cell, double width_share)
{
    Q_ASSERT(_box);
    // Ignored size hints leave the widths to the stretch factors, so long text in one cell cannot
    // shift the columns.
    cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    _box->addWidget(cell, toolkit::share_stretch(width_share));
}

void RowItem::_update_selection_state(bool is_selected)
{
    for (QObject* child : children()) {
        if (auto* cell = qobject_cast<DataLabel*>(child))
            cell->set_is_selected(is_selected);
    }
}

void RowItem::bind_item(SelectableRecycleBoxLayout* layout, int index, const QVariantMap& row)
{
    if (_selectable)
        _update_selection_state(false);
    _layout = layout;
    // Set before apply_selection, which may emit selected_row_changed to receivers that read
    // index().
    _index = index;
    apply_keys(row);
    layout->apply_selection(index, this);
}

void RowItem::apply_keys(const QVariantMap& row)
{
    // Only properties a row class declares take values: a key such as "visible" or "width" must
    // not reach QWidget's own properties.
    const QMetaObject* meta = metaObject();
    // The count includes inherited properties, so "selectable" falls below it as well, and an
    // unknown key gives -1 and is skipped by the same test.
    const int first_own = RowItem::staticMetaObject.propertyCount();
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const int index = meta->indexOfProperty(it.key().toUtf8().constData());
        if (index < first_own)
            continue;
        const QMetaProperty property = meta->property(index);
        if (property.isWritable())
            property.write(this, it.value());
    }
}

QList<DataLabel*> RowItem::cells() const
{
    QList<DataLabel*> cells;
    // A dummy row has no box and yields an empty list.
    for (int i = 0; _box && i < _box->count(); ++i) {
        if (auto* cell = qobject_cast<DataLabel*>(_box->itemAt(i)->widget()))
            cells.append(cell);
    }
    return cells;
}

bool RowItem::handle_touch(const QPoint& pos)
{
    if (!rect().contains(pos))
        return false;
    // A row not yet bound selects nothing but still reports the click as handled.
    if (_layout && _index >= 0)
        _layout->select_with_touch(_index, this);
    return true;
}

void RowItem::register_class(const QString& name, Factory factory)
{
    // Registering a name again replaces its factory.
    registry().insert(name, factory);
}

bool RowItem::is_registered(const QString& name)
{
    return registry().contains(name);
}

RowItem* RowItem::create(const QString& name)
{
    const auto it = registry().constFind(name);
    return it == registry().cend() ? nullptr : (*it)();
}
