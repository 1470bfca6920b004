#include "my_dialogs/message_box.h"

#include <QPushButton>

#include <cmath>

#include "toolkit/image.h"

namespace my_dialogs {

namespace {

constexpr double kCloseButtonShare = 0.4;
constexpr int kButtonPixelSize = 16;

}  // namespace

MsgBoxLayout::MsgBoxLayout(std::function<void()> button_close_click, const QString& message,
                           const QString& icon, QWidget* parent)
    : MessageLayoutBase(message, parent)
    , _button_close_click(std::move(button_close_click))
    , _button_close(new QPushButton(QStringLiteral("閉じる"), button_strip()))
{
    icon_image()->setObjectName(QStringLiteral("image_icon"));
    _button_close->setObjectName(QStringLiteral("button_close"));
    // The keys answer through the window keyboard; the button needs no keyboard focus of its own.
    _button_close->setFocusPolicy(Qt::NoFocus);
    QFont button_font;  // the family follows the application's font
    button_font.setPixelSize(kButtonPixelSize);
    _button_close->setFont(button_font);
    connect(_button_close, &QPushButton::clicked, this, &MsgBoxLayout::on_button_close_release);
    set_icon(icon);
}

void MsgBoxLayout::set_icon(const QString& icon)
{
    if (icon == _icon_kind)
        return;
    _icon_kind = icon;
    icon_image()->set_source(icon + QStringLiteral("_128.png"));
    emit icon_changed(icon);
}

void MsgBoxLayout::button_close_click()
{
    if (_button_close_click)
        _button_close_click();
}

void MsgBoxLayout::set_button_close_click(std::function<void()> action)
{
    _button_close_click = std::move(action);
}

bool MsgBoxLayout::answer_key(const QString& name)
{
    if (name != QLatin1String("spacebar") && name != QLatin1String("enter")
        && name != QLatin1String("escape"))
        return false;
    detach_key_listener();
    button_close_click();
    return true;
}

void MsgBoxLayout::place_buttons(const QRect& strip)
{
    const int w = int(std::lround(strip.width() * kCloseButtonShare));
    _button_close->setGeometry((strip.width() - w) / 2, strip.height() - kButtonHeight, w,
                                kButtonHeight);
}

void MsgBoxLayout::on_button_close_release()
{
    detach_key_listener();
    button_close_click();
}

MessageBox::MessageBox(const QString& message, const QString& icon, std::function<void()> callback,
                       toolkit::SizeHint size_hint, QSizeF size)
    : PopupDialog(nullptr, size_hint, size)
    , _on_close_callback(std::move(callback))
    , _layout(new MsgBoxLayout([this] { _close(); }, message, icon))
{
    _view->set_content(_layout);
}

void MessageBox::_close()
{
    finish(_on_close_callback);
}

}  // namespace my_dialogs
