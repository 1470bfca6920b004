/*
 * Shows a message beside an icon and closes on one button or on Space, Enter or Escape. Both the
 * keys and the button reach MsgBoxLayout::button_close_click, which runs the function given by
 * MessageBox; that leads to _close, which hands the caller's callback to the popup's finish. The
 * icon kind is one string that selects the picture and the name given to assistive technology.
 */
#include "my_dialogs/message_box.h"

#include "my_dialogs/button_strip.h"
#include "toolkit/image.h"

namespace my_dialogs {

namespace {

// The dialog's name for assistive technology, by its icon kind.
QString kind_name(const QString& icon)
{
    // A kind other than these two, an empty or unknown one included, is named as information.
    if (icon == QLatin1String("warning"))
        return QStringLiteral("警告");
    if (icon == QLatin1String("error"))
        return QStringLiteral("エラー");
    return QStringLiteral("情報");
}

}  // namespace

// The parameter has the same name as the method, so the lambdas write this-> to reach the method
// and not the function being moved into the member.
MsgBoxLayout::MsgBoxLayout(std::function<void()> button_close_click, const QString& message,
                           const QString& icon, QWidget* parent)
    : MessageLayoutBase(message,
                        {{QStringLiteral("spacebar"), [this] { this->button_close_click(); }},
                         {QStringLiteral("enter"), [this] { this->button_close_click(); }},
                         {QStringLiteral("escape"), [this] { this->button_close_click(); }}},
                        parent)
    , _button_close_click(std::move(button_close_click))
{
    button_strip()->add_button(QStringLiteral("閉じる"), QStringLiteral("button_close"), [this] {
        _keyboard.answer([this] { this->button_close_click(); });
    });
    icon_image()->setObjectName(QStringLiteral("image_icon"));
    // The stored kind starts empty, so any non-empty icon passes the equality test in set_icon and
    // loads its picture.
    set_icon(icon);
}

void MsgBoxLayout::set_icon(const QString& icon)
{
    if (icon == _icon_kind)
        return;
    _icon_kind = icon;
    // The kind is the stem of the file name: "warning" loads "warning_128.png".
    icon_image()->set_source(icon + QStringLiteral("_128.png"));
    // A reader names the picture by the kind it shows.
    icon_image()->setAccessibleName(kind_name(icon));
    emit icon_changed(icon);
}

void MsgBoxLayout::button_close_click()
{
    if (_button_close_click)
        _button_close_click();
}

MessageBox::MessageBox(const QString& message, const QString& icon, std::function<void()> callback,
                       toolkit::SizeHint size_hint, QSizeF size)
    : PopupDialog(size_hint, size)
    , _on_close_callback(std::move(callback))
    , _layout(new MsgBoxLayout([this] { _close(); }, message, icon))
{
    _view->set_content(_layout);
    // A reader announces the box as a dialog named by its kind, with the message as description.
    const auto describe = [this] {
        if (_view)
            _view->set_accessible_text(kind_name(_layout->icon()), _layout->message());
    };
    // The icon_changed emitted while the layout was being built had no listener yet, so the first
    // description is set here.
    describe();
    connect(_layout, &MessageLayoutBase::message_changed, this, describe);
    connect(_layout, &MsgBoxLayout::icon_changed, this, describe);
}

void MessageBox::_close()
{
    finish(_on_close_callback);
}

}  // namespace my_dialogs
