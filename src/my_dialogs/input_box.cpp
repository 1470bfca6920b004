/*
 * Asks the user for one line of text: the layout holds the field and two buttons, and the popup
 * class wraps it and ends the dialog. A click, a key from the window keyboard or Enter in the
 * field ends in button_ok_click or button_cancel_click, which stop the keyboard and call the
 * functions given to the layout. InputBox passes lambdas that lead to _ok and _cancel, and these
 * give the caller's own callback to the popup's finishing methods. The text is kept in the field
 * alone, so the accessors and the final answer read the same state.
 */
#include "my_dialogs/input_box.h"

#include <algorithm>

#include "my_dialogs/button_strip.h"
#include "my_dialogs/message_label.h"

namespace my_dialogs {

namespace detail {

namespace {

constexpr int kFieldPixelSize = 16;

}  // namespace

// The key handlers capture this before the members below exist, so they must not run until
// construction is over. The buttons can be made in the initialiser list because the base, and with
// it button_strip(), is complete by then. Members are initialised in the order of their
// declaration, so the cancel button is added before the OK button.
InputBoxLayout::InputBoxLayout(std::function<void(const QString&)> on_ok,
                               std::function<void()> on_cancel, const QString& message,
                               const QString& button_ok_text, const QString& text,
                               const QString& hint_text, QWidget* parent)
    : DialogBoxLayout(message, ButtonStrip::kButtonHeight + kFieldGap,
                      {{QStringLiteral("enter"), [this] { button_ok_click(); }},
                       {QStringLiteral("escape"), [this] { button_cancel_click(); }}},
                      parent)
    , _on_ok(std::move(on_ok))
    , _on_cancel(std::move(on_cancel))
    , _text_input(new toolkit::TextField(text, this))
    , _button_cancel(button_strip()->add_button(QStringLiteral("キャンセル"),
                                                QStringLiteral("button_cancel"),
                                                [this] { button_cancel_click(); }))
    , _button_ok(button_strip()->add_button(button_ok_text, QStringLiteral("button_ok"),
                                            [this] { button_ok_click(); }))
{
    _text_input->setObjectName(QStringLiteral("text_input"));
    QFont field_font;  // only the size is set: the family follows the application's font
    field_font.setPixelSize(kFieldPixelSize);
    _text_input->setFont(field_font);
    _text_input->setPlaceholderText(hint_text);
    _text_input->set_padding(QMargins(kFieldPadding, kFieldPadding, kFieldPadding, kFieldPadding));
    connect(_text_input, &toolkit::TextField::validate, this,
            &InputBoxLayout::on_text_input_validate);
    // Signal to signal: typing and set_text both report through the field, so no setter here emits
    // text_changed itself.
    connect(_text_input, &QLineEdit::textChanged, this, &InputBoxLayout::text_changed);
    // While the field has the focus the keys are its own; each time it loses the focus the box's
    // keys come back.
    _keyboard.watch_focus(_text_input);
}

QString InputBoxLayout::button_ok_text() const
{
    return _button_ok->text();
}

void InputBoxLayout::set_button_ok_text(const QString& caption)
{
    // An unchanged caption is dropped, so the signal reports only real changes and two properties
    // bound to each other cannot loop.
    if (caption == _button_ok->text())
        return;
    _button_ok->setText(caption);
    emit button_ok_text_changed(caption);
}

QString InputBoxLayout::hint_text() const
{
    return _text_input->placeholderText();
}

void InputBoxLayout::set_hint_text(const QString& hint)
{
    if (hint == _text_input->placeholderText())
        return;
    _text_input->setPlaceholderText(hint);
    emit hint_text_changed(hint);
}

QString InputBoxLayout::text() const
{
    return _text_input->text();
}

void InputBoxLayout::set_text(const QString& text)
{
    if (text == _text_input->text())
        return;
    _text_input->setText(text);  // text_changed follows from the field
}

void InputBoxLayout::on_text_input_validate()
{
    button_ok_click();
}

void InputBoxLayout::button_ok_click()
{
    _keyboard.stop();
    // text() returns a copy that lives until the call ends, so the reference passed on stays valid
    // while the callback closes the popup.
    if (_on_ok)
        _on_ok(_text_input->text());
}

void InputBoxLayout::button_cancel_click()
{
    _keyboard.stop();
    if (_on_cancel)
        _on_cancel();
}

void InputBoxLayout::place_parts(const QRect& above)
{
    // The field keeps its full height and the label takes the rest: with 200 above the strip the
    // label gets 168 and the field starts 168 down. With only 20 the label shrinks to 0 instead of
    // a negative height, and the field starts at the top.
    const int label_height = std::max(0, above.height() - kFieldHeight);
    message_label()->setGeometry(above.left(), above.top(), above.width(), label_height);
    _text_input->setGeometry(above.left(), above.top() + label_height, above.width(), kFieldHeight);
}

}  // namespace detail

InputBox::InputBox(const QString& message, std::function<void(const QString&)> on_ok_callback,
                   std::function<void()> on_cancel_callback, const QString& button_ok_text,
                   toolkit::SizeHint size_hint, QSizeF size, const QString& text,
                   const QString& hint_text)
    : PopupDialog(size_hint, size)
    , _on_ok_callback(std::move(on_ok_callback))
    , _on_cancel_callback(std::move(on_cancel_callback))
    , _layout(new detail::InputBoxLayout([this](const QString& entered) { _ok(entered); },
                                         [this] { _cancel(); }, message, button_ok_text, text,
                                         hint_text))
{
    _view->set_content(_layout);
    // The field takes the focus, and with it the window keyboard, as the popup opens.
    _view->set_focus_widget(_layout->text_input());
    // A reader announces an input dialog with the message as description, and names the field
    // after the message, which says what to type.
    const auto describe = [this] {
        const QString message = _layout->message();
        if (_view)
            _view->set_accessible_text(QStringLiteral("入力"), message);
        // A field without a name would be announced without saying what to type, so an empty
        // message falls back to the dialog's own name.
        _layout->text_input()->setAccessibleName(message.isEmpty() ? QStringLiteral("入力")
                                                                   : message);
    };
    // The layout received its message before the connection below existed, so the first
    // description has to be set by hand.
    describe();
    connect(_layout, &detail::InputBoxLayout::message_changed, this, describe);
}

void InputBox::_ok(const QString& text)
{
    finish_with(_on_ok_callback, text);
}

void InputBox::_cancel()
{
    finish(_on_cancel_callback);
}

}  // namespace my_dialogs
