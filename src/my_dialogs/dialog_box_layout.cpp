/*
 * Centres a box over 80 % of the widget's width and height, computed afresh from the current size.
 * Each resize gives the box's foot to the button strip and the rest to place_parts. The label
 * holds the message.
 */
#include "my_dialogs/dialog_box_layout.h"

#include <algorithm>
#include <cmath>

#include "my_dialogs/button_strip.h"
#include "my_dialogs/message_label.h"

namespace my_dialogs {

namespace {

constexpr double kBoxShare = 0.8;
constexpr int kMessagePixelSize = 17;

}  // namespace

QRect snapped(const QRectF& r)
{
    // Edges are rounded, not sizes, so rectangles sharing an edge still meet: left 10.4 and width
    // 20.2 give 10 to 31, width 21.
    const int left = int(std::lround(r.left()));
    const int top = int(std::lround(r.top()));
    const int right = int(std::lround(r.right()));
    const int bottom = int(std::lround(r.bottom()));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

DialogBoxLayout::DialogBoxLayout(const QString& message, double strip_height,
                                 DialogKeys::KeyTable keys, QWidget* parent)
    : QWidget(parent)
    , _keyboard(this, std::move(keys))
    , _label(new MessageLabel(this))
    , _strip(new ButtonStrip(this))
    , _strip_height(strip_height)
{
    QFont message_font;  // only the size is set: the family follows the application's font
    message_font.setPixelSize(kMessagePixelSize);
    _label->setFont(message_font);
    _label->set_text(message);
}

QString DialogBoxLayout::message() const
{
    return _label->text();
}

void DialogBoxLayout::set_message(const QString& message)
{
    if (message == _label->text())
        return;
    // Set before the signal, so a slot calling message() gets the new text.
    _label->set_text(message);
    emit message_changed(message);
}

QRect DialogBoxLayout::box_geometry() const
{
    const double w = width() * kBoxShare;
    const double h = height() * kBoxShare;
    return snapped(QRectF((width() - w) / 2, (height() - h) / 2, w, h));
}

QRect DialogBoxLayout::strip_geometry() const
{
    // As a QRectF, bottom() is top plus height; QRect's own is one less.
    const QRectF box = box_geometry();
    const double strip = std::min(box.height(), _strip_height);
    return snapped(QRectF(box.left(), box.bottom() - strip, box.width(), strip));
}

void DialogBoxLayout::resizeEvent(QResizeEvent*)
{
    const QRect box = box_geometry();
    const QRect strip = strip_geometry();
    _strip->setGeometry(strip);
    // A 400 by 300 widget with a strip 60 high leaves 320 by 180 here.
    place_parts(QRect(box.left(), box.top(), box.width(), strip.top() - box.top()));
}

}  // namespace my_dialogs
