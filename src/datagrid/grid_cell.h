#pragma once

#include <QColor>
#include <QFont>
#include <QStaticText>
#include <QString>

class QPainter;
class QWidget;

// Background of a grid cell: a filled rectangle over the cell, then a mid-grey outline of the
// cell's size whose corner sits one device pixel right of and above the cell's lower-left corner,
// so that neighbouring cells show one shared grid line.
void paint_cell_background(QPainter& painter, const QWidget& cell, const QColor& background);

// The text of a cell, laid out once per change of text, width, alignment or font and then only
// drawn: rows are repainted on every scroll step but re-laid out only when they are rebound.
class CellText {
public:
    void set_text(const QString& text);
    const QString& text() const { return _text; }

    // Draws the text wrapped inside `box`, centred vertically, aligned horizontally by `halign`.
    void paint(QPainter& painter, const QRect& box, Qt::Alignment halign, const QColor& color);

private:
    QString _text;
    QStaticText _static;
    int _width = -1;
    Qt::Alignment _halign;
    QFont _font;
    bool _dirty = true;
    qreal _x_offset = 0.0;
};
