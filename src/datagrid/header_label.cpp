/*
 * Paints a header title over the shared cell background and reports changes of its text.
 */
#include "datagrid/header_label.h"

#include <QPainter>

#include "datagrid/grid_accessibility.h"

HeaderLabel::HeaderLabel(const QString& text, QWidget* parent) : QWidget(parent)
{
    datagrid::install_accessibility();
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Qt no longer clears the widget before painting, so paintEvent must cover all of it; the
    // background fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    _text.set_text(text);
}

QColor HeaderLabel::background_color()
{
    return QColor::fromRgbF(180 / 255.0, 180 / 255.0, 180 / 255.0, 1.0);
}

QColor HeaderLabel::text_color()
{
    return QColor::fromRgbF(0.0, 0.0, 0.0, 1.0);
}

void HeaderLabel::set_text(const QString& text)
{
    // Setting an equal text neither repaints nor emits.
    if (text == _text.text())
        return;
    _text.set_text(text);
    update();
    emit text_changed(text);
}

void HeaderLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint_cell_background(painter, *this, background_color());
    _text.paint(painter, rect(), Qt::AlignHCenter, text_color());
}
