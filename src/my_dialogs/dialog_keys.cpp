/*
 * Turns a dialog's key presses into its answers: the constructor requests the window keyboard for
 * the owner and attaches a listener, which looks the pressed key up in the table and hands the
 * action it finds to answer(). After that request, calls to the keyboard are made only while the
 * weak pointer to the owner is set.
 */
#include "my_dialogs/dialog_keys.h"

#include <QObject>

#include <algorithm>

#include "toolkit/text_field.h"
#include "toolkit/window_keyboard.h"

namespace my_dialogs {

DialogKeys::DialogKeys(QObject* owner, KeyTable keys)
    : _owner(owner)
    , _keys(std::move(keys))
    , _keyboard(toolkit::WindowKeyboard::request(owner, [this] { keyboard_closed(); }))
{
    attach();
}

DialogKeys::~DialogKeys()
{
    stop();
}

void DialogKeys::attach()
{
    if (!_owner || is_attached())
        return;
    _keyboard->attach(_owner,
                      [this](const toolkit::KeyPress& key) { return on_keyboard_down(key); });
}

void DialogKeys::detach()
{
    if (_owner)
        _keyboard->detach(_owner);
}

bool DialogKeys::is_attached() const
{
    return _owner && _keyboard->is_attached(_owner);
}

void DialogKeys::watch_focus(toolkit::TextField* field)
{
    _focus_watch.push_back(
        QObject::connect(field, &toolkit::TextField::focus_changed, _owner, [this](bool focused) {
            if (!focused)
                attach();
        }));
}

void DialogKeys::unwatch_focus()
{
    for (const QMetaObject::Connection& connection : _focus_watch)
        QObject::disconnect(connection);
    _focus_watch.clear();
}

void DialogKeys::stop()
{
    // The focus watch goes first, so that a field losing the focus cannot attach the listener
    // again after the detach.
    unwatch_focus();
    detach();
    if (_owner)
        _keyboard->release(_owner);
}

void DialogKeys::answer(const Action& action)
{
    stop();
    if (action)
        action();
}

bool DialogKeys::on_keyboard_down(const toolkit::KeyPress& key)
{
    const QString name = key.name.toLower();
    // Only the pressed name is lowered, so a table key must be lower case: "escape" can match,
    // "Escape" cannot. Of two equal keys the first answers.
    const auto found = std::find_if(_keys.begin(), _keys.end(),
                                    [&name](const auto& entry) { return entry.first == name; });
    if (found == _keys.end())
        return false;
    // The action may end the dialog and with it this object: keep a copy to run.
    const Action action = found->second;
    answer(action);
    return true;
}

void DialogKeys::keyboard_closed()
{
    detach();
}

}  // namespace my_dialogs
