#pragma once

#include <QPushButton>

#include <functional>

#include "my_dialogs/dialog_box_layout.h"
#include "my_dialogs/popup_dialog.h"
#include "toolkit/text_field.h"

namespace my_dialogs {

namespace detail {

// The content of an input box. In the inner box, from top to bottom: the message label (all the
// height the others leave, H - 112 dp), the single-line text field (id text_input, 32 dp, showing
// the hint while empty), and an 80 dp strip whose foot holds "キャンセル" (id button_cancel, left)
// and the OK button (id button_ok, right), 48 dp high, leaving 32 dp free under the field.
//
// Keys: while the field has the focus they are the field's, and Enter in it confirms (OK). Once
// the field has lost the focus (a click beside it, Escape in it) Enter confirms and Escape cancels
// through the window keyboard, until the field gains the focus again. OK hands the text over
// exactly as the field holds it, possibly empty; the layout answers once.
class InputBoxLayout : public DialogBoxLayout {
    Q_OBJECT
    Q_PROPERTY(QString button_ok_text READ button_ok_text WRITE set_button_ok_text NOTIFY
                   button_ok_text_changed)
    Q_PROPERTY(QString hint_text READ hint_text WRITE set_hint_text NOTIFY hint_text_changed)
    Q_PROPERTY(QString text READ text WRITE set_text NOTIFY text_changed)
    Q_PROPERTY(toolkit::TextField* text_input READ text_input CONSTANT)
    Q_PROPERTY(QPushButton* button_ok READ button_ok CONSTANT)
    Q_PROPERTY(QPushButton* button_cancel READ button_cancel CONSTANT)
public:
    static constexpr int kFieldHeight = 32;
    static constexpr int kFieldPadding = 8;
    static constexpr int kFieldGap = 32;

    // `on_ok` receives the text; `on_cancel` may be empty.
    InputBoxLayout(std::function<void(const QString&)> on_ok, std::function<void()> on_cancel,
                   const QString& message = {},
                   const QString& button_ok_text = QStringLiteral("OK"), const QString& text = {},
                   const QString& hint_text = {}, QWidget* parent = nullptr);

    QString button_ok_text() const;
    void set_button_ok_text(const QString& caption);
    QString hint_text() const;
    void set_hint_text(const QString& hint);
    QString text() const;
    void set_text(const QString& text);

    toolkit::TextField* text_input() const { return _text_input; }
    QPushButton* button_ok() const { return _button_ok; }
    QPushButton* button_cancel() const { return _button_cancel; }

    // Enter in the field: confirms.
    void on_text_input_validate();
    // Stop answering keys, then hand the text to on_ok / run on_cancel.
    void button_ok_click();
    void button_cancel_click();

signals:
    void button_ok_text_changed(const QString& caption);
    void hint_text_changed(const QString& hint);
    void text_changed(const QString& text);

protected:
    void place_parts(const QRect& above) override;

private:
    std::function<void(const QString&)> _on_ok;
    std::function<void()> _on_cancel;
    toolkit::TextField* _text_input;
    QPushButton* _button_cancel;
    QPushButton* _button_ok;
};

}  // namespace detail

// A modal box asking for one line of text: a message, a text field and the buttons "キャンセル" and
// OK (caption of the caller's choice). The field has the focus and the keyboard as the box shows.
// OK (button or Enter) closes the popup, then runs on_ok_callback with the text as it stands;
// cancelling (button, or Escape once the field has lost the focus) closes it, then runs
// on_cancel_callback. Create it with new and show it at once:
//     (new my_dialogs::InputBox(u"名前を入力してください。"_s, [this](const QString& name) { ...
//     }))
//         ->show();
class InputBox : public PopupDialog {
    Q_OBJECT
public:
    explicit InputBox(const QString& message = {},
                      std::function<void(const QString&)> on_ok_callback = {},
                      std::function<void()> on_cancel_callback = {},
                      const QString& button_ok_text = QStringLiteral("OK"),
                      toolkit::SizeHint size_hint = {0.8, 0.5}, QSizeF size = {640, 480},
                      const QString& text = {}, const QString& hint_text = {});

    detail::InputBoxLayout* content() const { return _layout; }

    // Closes the popup, then runs on_ok_callback with `text`.
    void _ok(const QString& text);
    // Closes the popup, then runs on_cancel_callback.
    void _cancel();

protected:
    ~InputBox() override = default;

private:
    std::function<void(const QString&)> _on_ok_callback;
    std::function<void()> _on_cancel_callback;
    detail::InputBoxLayout* _layout;
};

}  // namespace my_dialogs
