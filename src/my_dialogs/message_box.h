#pragma once

#include <functional>

#include "my_dialogs/message_layout_base.h"
#include "my_dialogs/popup_dialog.h"

namespace my_dialogs {

// The content of a message box: the icon "{icon}_128.png" (id image_icon), the message, and the
// button "閉じる" (id button_close, 40 % of the strip's width, centred at its bottom). Space,
// Enter and Escape answer like the button: each calls button_close_click() once.
class MsgBoxLayout : public MessageLayoutBase {
    Q_OBJECT
    Q_PROPERTY(QString icon READ icon WRITE set_icon NOTIFY icon_changed)
public:
    MsgBoxLayout(std::function<void()> button_close_click, const QString& message = {},
                 const QString& icon = QStringLiteral("information"), QWidget* parent = nullptr);

    QString icon() const { return _icon_kind; }
    void set_icon(const QString& icon);

    // Runs the close action.
    void button_close_click();

signals:
    void icon_changed(const QString& icon);

private:
    std::function<void()> _button_close_click;
    QString _icon_kind;
};

// A modal message box: a message beside an icon ("information", "warning" or "error") and the
// button "閉じる". Closing it (button, Space, Enter or Escape) closes the popup, then runs the
// callback. Create it with new and show it at once:
//     (new my_dialogs::MessageBox(u"保存しました。"_s, u"information"_s, [] { ... }))->show();
class MessageBox : public PopupDialog {
    Q_OBJECT
public:
    explicit MessageBox(const QString& message = {},
                        const QString& icon = QStringLiteral("information"),
                        std::function<void()> callback = {},
                        toolkit::SizeHint size_hint = {0.8, 0.5}, QSizeF size = {640, 480});

    MsgBoxLayout* content() const { return _layout; }

    // The close action: closes the popup, then runs the callback.
    void _close();

protected:
    ~MessageBox() override = default;

private:
    std::function<void()> _on_close_callback;
    MsgBoxLayout* _layout;
};

}  // namespace my_dialogs
