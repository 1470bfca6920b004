/*
 * Lines up header cells in a horizontal box, turning width shares into stretch factors.
 */
#include "datagrid/header_item.h"

#include <QHBoxLayout>

#include "datagrid/grid_cell.h"
#include "datagrid/header_label.h"
#include "toolkit/layout_share.h"

HeaderItem::HeaderItem(QWidget* parent)
    : QWidget(parent)
    , _box(toolkit::flush_box<QHBoxLayout>(this))
{ }

HeaderLabel* HeaderItem::add_cell(const QString& text, double width_share,
                                  const QString& object_name)
{
    auto* cell = new HeaderLabel(text, this);
    // Without a name given, the cell keeps its default object name.
    if (!object_name.isEmpty())
        cell->setObjectName(object_name);
    add_cell(cell, width_share);
    return cell;
}

void HeaderItem::add_cell(QWidget* cell, double width_share)
{
    // Same share-to-stretch rule as the rows, so header and row cells line up.
    cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    _box->addWidget(cell, toolkit::share_stretch(width_share));
}

// Walks the box in layout order, which is the order of adding; widgets of other classes, which the
// QWidget overload accepts, are skipped.
QList<HeaderLabel*> HeaderItem::cells() const
{
    QList<HeaderLabel*> cells;
    for (int i = 0; i < _box->count(); ++i) {
        if (auto* cell = qobject_cast<HeaderLabel*>(_box->itemAt(i)->widget()))
            cells.append(cell);
    }
    return cells;
}
