#include "datagrid/data_label.h"

#include <QPainter>

#include "datagrid/grid_accessibility.h"

DataLabel::DataLabel(QWidget* parent)
    : QWidget(parent)
    , _default_bg_color(QColor::fromRgbF(1.0, 1.0, 1.0, 1.0))
    , _selected_bg_color(QColor::fromRgbF(0.2, 0.2, 0.9, 1.0))
    , _default_text_color(QColor::fromRgbF(0.0, 0.0, 0.0, 1.0))
    , _selected_text_color(QColor::fromRgbF(1.0, 1.0, 1.0, 1.0))
    , _current_bg_color(_default_bg_color)
    , _current_text_color(_default_text_color)
{
    datagrid::install_accessibility();
    // Cells share a row by the width shares of their row, not by their text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DataLabel::set_text(const QString& text)
{
    if (text == _text.text())
        return;
    _text.set_text(text);
    update();
    emit text_changed(text);
}

void DataLabel::set_halign(Qt::Alignment halign)
{
    halign &= Qt::AlignHorizontal_Mask;
    if (halign == _halign)
        return;
    _halign = halign;
    update();
    emit halign_changed(halign);
}

void DataLabel::set_is_selected(bool is_selected)
{
    if (is_selected == _is_selected)
        return;
    _is_selected = is_selected;
    _change_color();
    emit is_selected_changed(is_selected);
}

void DataLabel::_change_color()
{
    if (_is_selected) {
        set_current_bg_color(_selected_bg_color);
        set_current_text_color(_selected_text_color);
    } else {
        set_current_bg_color(_default_bg_color);
        set_current_text_color(_default_text_color);
    }
}

// The default and selected colours take effect at the next change of `is_selected`.
void DataLabel::_store_color(QColor& field, const QColor& color,
                             void (DataLabel::*changed)(const QColor&))
{
    if (color == field)
        return;
    field = color;
    emit(this->*changed)(color);
}

void DataLabel::set_default_bg_color(const QColor& color)
{
    _store_color(_default_bg_color, color, &DataLabel::default_bg_color_changed);
}

void DataLabel::set_selected_bg_color(const QColor& color)
{
    _store_color(_selected_bg_color, color, &DataLabel::selected_bg_color_changed);
}

void DataLabel::set_default_text_color(const QColor& color)
{
    _store_color(_default_text_color, color, &DataLabel::default_text_color_changed);
}

void DataLabel::set_selected_text_color(const QColor& color)
{
    _store_color(_selected_text_color, color, &DataLabel::selected_text_color_changed);
}

void DataLabel::set_current_bg_color(const QColor& color)
{
    if (color == _current_bg_color)
        return;
    _current_bg_color = color;
    update();
    emit current_bg_color_changed(color);
}

void DataLabel::set_background(const QColor& color)
{
    set_default_bg_color(color);
    set_current_bg_color(color);
}

void DataLabel::set_current_text_color(const QColor& color)
{
    if (color == _current_text_color)
        return;
    _current_text_color = color;
    update();
    emit current_text_color_changed(color);
}

void DataLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint_cell_background(painter, *this, _current_bg_color);
    const QRect box = rect().adjusted(kHorizontalPadding, 0, -kHorizontalPadding, 0);
    _text.paint(painter, box, _halign, _current_text_color);
}
