/*
 * Places an icon and a message side by side above the button strip, in shares of the row's width.
 * The base hands place_parts the area above the strip, and the label takes what the icon and the
 * gap leave.
 */
#include "my_dialogs/message_layout_base.h"

#include "my_dialogs/button_strip.h"
#include "my_dialogs/message_label.h"
#include "toolkit/image.h"

namespace my_dialogs {

namespace {

constexpr double kBoxShare = 0.8;
constexpr double kIconShare = 0.2;
constexpr double kGapShare = 0.1;

}  // namespace

MessageLayoutBase::MessageLayoutBase(const QString& message, DialogKeys::KeyTable keys,
                                     QWidget* parent)
    // The strip's share of the box is (button + 4 dp) / (0.8 * box height): 65 dp in all.
    : DialogBoxLayout(message, (ButtonStrip::kButtonHeight + 4) / kBoxShare, std::move(keys),
                      parent)
    , _icon(new toolkit::Image(this))
{ }

QRect MessageLayoutBase::row_geometry() const
{
    const QRect box = box_geometry();
    return QRect(box.left(), box.top(), box.width(), strip_geometry().top() - box.top());
}

void MessageLayoutBase::place_parts(const QRect& above)
{
    // QRectF::right() is left + width, while QRect::right() is one less, so the conversion keeps
    // the label's full width. A row 400 wide from 0 gives the icon 0 to 80 and the label 120 to
    // 400.
    const QRectF row = above;
    _icon->setGeometry(
        snapped(QRectF(row.left(), row.top(), row.width() * kIconShare, row.height())));
    const double label_left = row.left() + row.width() * (kIconShare + kGapShare);
    message_label()->setGeometry(
        snapped(QRectF(label_left, row.top(), row.right() - label_left, row.height())));
}

}  // namespace my_dialogs
