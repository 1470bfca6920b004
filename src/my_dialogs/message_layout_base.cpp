#include "my_dialogs/message_layout_base.h"

#include <cmath>

#include "my_dialogs/message_label.h"
#include "toolkit/image.h"
#include "toolkit/window_keyboard.h"

namespace my_dialogs {

namespace {

constexpr double kBoxShare = 0.8;
constexpr double kIconShare = 0.2;
constexpr double kGapShare = 0.1;
constexpr int kMessagePixelSize = 17;

// Rounds a rectangle's edges (not its size) to whole pixels, so that neighbours share an edge.
QRect snapped(const QRectF& r)
{
    const int left = int(std::lround(r.left()));
    const int top = int(std::lround(r.top()));
    const int right = int(std::lround(r.right()));
    const int bottom = int(std::lround(r.bottom()));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

}  // namespace

MessageLayoutBase::MessageLayoutBase(const QString& message, QWidget* parent)
    : QWidget(parent)
    , _icon(new toolkit::Image(this))
    , _label(new MessageLabel(this))
    , _strip(new QWidget(this))
{
    QFont message_font;  // only the size is set: the family follows the application's font
    message_font.setPixelSize(kMessagePixelSize);
    _label->setFont(message_font);
    _label->set_text(message);

    _keyboard = toolkit::WindowKeyboard::request(this, [this] { _keyboard_closed(); });
    _keyboard->attach(this,
                      [this](const toolkit::KeyPress& key) { return _on_keyboard_down(key); });
}

MessageLayoutBase::~MessageLayoutBase()
{
    _keyboard->detach(this);
    _keyboard->release(this);
}

QString MessageLayoutBase::message() const
{
    return _label->text();
}

void MessageLayoutBase::set_message(const QString& message)
{
    if (message == _label->text())
        return;
    _label->set_text(message);
    emit message_changed(message);
}

QRect MessageLayoutBase::box_geometry() const
{
    const double w = width() * kBoxShare;
    const double h = height() * kBoxShare;
    return snapped(QRectF((width() - w) / 2, (height() - h) / 2, w, h));
}

QRect MessageLayoutBase::strip_geometry() const
{
    // The strip's share of the box is (button + 4 dp) / (0.8 * box height): 65 dp in all.
    const QRectF box = box_geometry();
    const double strip = std::min(box.height(), (kButtonHeight + 4) / kBoxShare);
    return snapped(QRectF(box.left(), box.bottom() - strip, box.width(), strip));
}

QRect MessageLayoutBase::row_geometry() const
{
    const QRect box = box_geometry();
    return QRect(box.left(), box.top(), box.width(), strip_geometry().top() - box.top());
}

void MessageLayoutBase::resizeEvent(QResizeEvent*)
{
    const QRectF row = row_geometry();
    _icon->setGeometry(
        snapped(QRectF(row.left(), row.top(), row.width() * kIconShare, row.height())));
    const double label_left = row.left() + row.width() * (kIconShare + kGapShare);
    _label->setGeometry(
        snapped(QRectF(label_left, row.top(), row.right() - label_left, row.height())));
    const QRect strip = strip_geometry();
    _strip->setGeometry(strip);
    place_buttons(QRect(QPoint(0, 0), strip.size()));
}

void MessageLayoutBase::detach_key_listener()
{
    _keyboard->detach(this);
}

void MessageLayoutBase::_keyboard_closed()
{
    detach_key_listener();
}

bool MessageLayoutBase::_on_keyboard_down(const toolkit::KeyPress& key)
{
    return answer_key(key.name.toLower());
}

}  // namespace my_dialogs
