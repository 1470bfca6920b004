#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace toolkit {
class TextField;
class WindowKeyboard;
struct KeyPress;
}  // namespace toolkit

namespace my_dialogs {

// The keyboard side of a dialog's layout, the same for every dialog of the package.
//
// Created with the layout (before the dialog shows), it takes the window keyboard for the layout,
// naming a release notice that detaches the key listener, and attaches the listener. The listener
// identifies a key by its lower-case name, whatever modifiers are held, and answers the keys of
// the table it was given: it stops the key handling (see stop()) and then runs the key's action,
// so a dialog answers once. Other keys it leaves alone.
//
// A dialog with text fields has their focus watched: each time a watched field loses the focus,
// the listener is attached again, and when the field gains it back it takes the window keyboard,
// whose notice detaches the listener. So Enter and Escape are the field's while it has the focus
// and the dialog's otherwise.
//
// Not copyable; lives as a member of the layout named `owner`, on the GUI thread.
class DialogKeys {
public:
    using Action = std::function<void()>;
    using KeyTable = std::vector<std::pair<QString, Action>>;

    DialogKeys(QObject* owner, KeyTable keys);
    ~DialogKeys();
    DialogKeys(const DialogKeys&) = delete;
    DialogKeys& operator=(const DialogKeys&) = delete;

    toolkit::WindowKeyboard* keyboard() const { return _keyboard; }

    // Attaches the key listener; attaching it when it is attached changes nothing.
    void attach();
    void detach();
    bool is_attached() const;

    // Attaches the listener again whenever `field` loses the focus, until unwatch_focus().
    void watch_focus(toolkit::TextField* field);
    void unwatch_focus();

    // Ends the key handling for good: the focus watch and the listener are detached and the
    // keyboard is given up. Every answer calls it before it runs.
    void stop();
    // stop(), then `action`: what a button of the dialog does when released.
    void answer(const Action& action);

private:
    bool on_keyboard_down(const toolkit::KeyPress& key);
    void keyboard_closed();

    QPointer<QObject> _owner;
    KeyTable _keys;
    toolkit::WindowKeyboard* _keyboard;
    std::vector<QMetaObject::Connection> _focus_watch;
};

}  // namespace my_dialogs
