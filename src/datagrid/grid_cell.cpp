#include "datagrid/grid_cell.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <QWidget>

namespace {
const QColor kOutlineColor = QColor::fromRgbF(0.5, 0.5, 0.5, 1.0);
}

void paint_cell_background(QPainter& painter, const QWidget& cell, const QColor& background)
{
    painter.fillRect(cell.rect(), background);
    // One device pixel, whatever the scale factor, so the line stays one pixel thick and offset.
    const qreal px = 1.0 / cell.devicePixelRatioF();
    painter.save();
    QPen pen(kOutlineColor);
    pen.setCosmetic(true);
    pen.setWidth(0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The outline covers the cell's own pixel box moved one pixel right and one up: a stroked
    // rectangle spans its size plus the pen, so the edges are one pixel less apart. Its left edge
    // is the cell's second pixel column and its bottom edge the second pixel row from the bottom;
    // the other two edges fall outside the cell.
    painter.drawRect(QRectF(px, -px, cell.width() - px, cell.height() - px));
    painter.restore();
}

void CellText::set_text(const QString& text)
{
    if (text == _text)
        return;
    _text = text;
    _dirty = true;
}

void CellText::paint(QPainter& painter, const QRect& box, Qt::Alignment halign, const QColor& color)
{
    if (_text.isEmpty() || box.width() <= 0)
        return;
    if (_dirty || box.width() != _width || halign != _halign || painter.font() != _font) {
        _width = box.width();
        _halign = halign;
        _font = painter.font();
        _static.setTextFormat(Qt::PlainText);
        const qreal advance = QFontMetricsF(_font).horizontalAdvance(_text);
        // Most cells hold a short value on one line: lay it out without the wrapping machinery
        // and align it here; only text wider than the cell is wrapped.
        const bool single_line = advance <= _width && !_text.contains(QLatin1Char('\n'));
        if (single_line) {
            _static.setTextWidth(-1);
            _static.setTextOption(QTextOption());
            _x_offset = halign & Qt::AlignRight     ? _width - advance
                        : halign & Qt::AlignHCenter ? (_width - advance) / 2.0
                                                    : 0.0;
        } else {
            QTextOption option(halign | Qt::AlignVCenter);
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            _static.setTextOption(option);
            _static.setTextWidth(_width);
            _x_offset = 0.0;
        }
        _static.setText(_text);
        _static.prepare(painter.transform(), _font);
        _dirty = false;
    }
    const QSizeF size = _static.size();
    const qreal top = box.top() + (box.height() - size.height()) / 2.0;
    painter.setPen(color);
    painter.drawStaticText(QPointF(box.left() + _x_offset, top), _static);
}
