#include "my_dialogs/yes_no_box.h"

#include "my_dialogs/button_strip.h"
#include "toolkit/image.h"

namespace my_dialogs {

detail::YesNoBoxLayout::YesNoBoxLayout(std::function<void()> button_yes_click,
                                       std::function<void()> button_no_click,
                                       const QString& message, QWidget* parent)
    : MessageLayoutBase(message,
                        {{QStringLiteral("y"), [this] { this->button_yes_click(); }},
                         {QStringLiteral("enter"), [this] { this->button_yes_click(); }},
                         {QStringLiteral("n"), [this] { this->button_no_click(); }},
                         {QStringLiteral("escape"), [this] { this->button_no_click(); }}},
                        parent)
    , _button_yes_click(std::move(button_yes_click))
    , _button_no_click(std::move(button_no_click))
{
    icon_image()->set_source(QStringLiteral("question_128.png"));
    icon_image()->setAccessibleName(QStringLiteral("確認"));
    button_strip()->add_button(QStringLiteral("いいえ"), QStringLiteral("button_no"),
                               [this] { _keyboard.answer([this] { this->button_no_click(); }); });
    button_strip()->add_button(QStringLiteral("はい"), QStringLiteral("button_yes"),
                               [this] { _keyboard.answer([this] { this->button_yes_click(); }); });
}

void detail::YesNoBoxLayout::button_yes_click()
{
    if (_button_yes_click)
        _button_yes_click();
}

void detail::YesNoBoxLayout::button_no_click()
{
    if (_button_no_click)
        _button_no_click();
}

YesNoBox::YesNoBox(const QString& message, std::function<void()> on_yes_callback,
                   std::function<void()> on_no_callback, toolkit::SizeHint size_hint, QSizeF size)
    : PopupDialog(size_hint, size)
    , _on_yes_callback(std::move(on_yes_callback))
    , _on_no_callback(std::move(on_no_callback))
    , _layout(new detail::YesNoBoxLayout([this] { _yes(); }, [this] { _no(); }, message))
{
    _view->set_content(_layout);
    // A reader announces the box as a confirmation dialog, with the question as description.
    const auto describe = [this] {
        if (_view)
            _view->set_accessible_text(QStringLiteral("確認"), _layout->message());
    };
    describe();
    connect(_layout, &MessageLayoutBase::message_changed, this, describe);
}

void YesNoBox::_yes()
{
    finish(_on_yes_callback);
}

void YesNoBox::_no()
{
    finish(_on_no_callback);
}

}  // namespace my_dialogs
