#pragma once

#include <functional>

#include "my_dialogs/message_layout_base.h"
#include "my_dialogs/popup_dialog.h"

namespace my_dialogs {

namespace detail {

// The content of a yes/no box: the question icon, the message, and at the strip's bottom the
// buttons "いいえ" (id button_no, left) and "はい" (id button_yes, right), of equal width with
// 20 dp between them. Y and Enter answer yes, N and Escape no, whatever modifiers are held.
class YesNoBoxLayout : public MessageLayoutBase {
    Q_OBJECT
public:
    YesNoBoxLayout(std::function<void()> button_yes_click, std::function<void()> button_no_click,
                   const QString& message = {}, QWidget* parent = nullptr);

    void button_yes_click();
    void button_no_click();

private:
    std::function<void()> _button_yes_click;
    std::function<void()> _button_no_click;
};

}  // namespace detail

// A modal yes/no box: a question beside the question icon with the buttons "いいえ" and "はい".
// An answer closes the popup, then runs the matching callback if there is one. Create it with
// new and show it at once:
//     (new my_dialogs::YesNoBox(u"削除しますか？"_s, [this] { remove(); }))->show();
class YesNoBox : public PopupDialog {
    Q_OBJECT
public:
    explicit YesNoBox(const QString& message = {}, std::function<void()> on_yes_callback = {},
                      std::function<void()> on_no_callback = {},
                      toolkit::SizeHint size_hint = {0.8, 0.5}, QSizeF size = {640, 480});

    detail::YesNoBoxLayout* content() const { return _layout; }

    // Close the popup, then run on_yes_callback / on_no_callback.
    void _yes();
    void _no();

protected:
    ~YesNoBox() override = default;

private:
    std::function<void()> _on_yes_callback;
    std::function<void()> _on_no_callback;
    detail::YesNoBoxLayout* _layout;
};

}  // namespace my_dialogs
