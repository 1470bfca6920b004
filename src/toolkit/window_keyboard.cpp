#include "toolkit/window_keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace toolkit {

namespace {

struct NamedKey {
    int key;
    int code;
    const char* name;
};

// Keys outside the printable ASCII range that have a name of their own.
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Backspace, 8, "backspace"}, {Qt::Key_Tab, 9, "tab"},
    {Qt::Key_Backtab, 9, "tab"},         {Qt::Key_Return, 13, "enter"},
    {Qt::Key_Escape, 27, "escape"},      {Qt::Key_Delete, 127, "delete"},
    {Qt::Key_Enter, 271, "numpadenter"}, {Qt::Key_Up, 273, "up"},
    {Qt::Key_Down, 274, "down"},         {Qt::Key_Right, 275, "right"},
    {Qt::Key_Left, 276, "left"},         {Qt::Key_Insert, 277, "insert"},
    {Qt::Key_Home, 278, "home"},         {Qt::Key_End, 279, "end"},
    {Qt::Key_PageUp, 280, "pageup"},     {Qt::Key_PageDown, 281, "pagedown"},
    {Qt::Key_CapsLock, 301, "capslock"}, {Qt::Key_Shift, 304, "shift"},
    {Qt::Key_Control, 305, "ctrl"},      {Qt::Key_Alt, 308, "alt"},
    {Qt::Key_Meta, 309, "meta"},
};

// The keys that answer a dialog (its key tables) and, for a focused text field, the ones that
// confirm or leave it.
bool answers(const KeyPress& key, bool in_text_field)
{
    static const QStringList kFieldKeys{QStringLiteral("enter"), QStringLiteral("numpadenter"),
                                        QStringLiteral("escape")};
    static const QStringList kDialogKeys =
        kFieldKeys
        + QStringList{QStringLiteral("spacebar"), QStringLiteral("y"), QStringLiteral("n")};
    return (in_text_field ? kFieldKeys : kDialogKeys).contains(key.name);
}

}  // namespace

KeyPress key_press_from(const QKeyEvent& event)
{
    KeyPress press;
    press.text = event.text();
    press.modifiers = event.modifiers();
    press.repeat = event.isAutoRepeat();
    const int key = event.key();
    if (key == Qt::Key_Space) {
        press.code = 32;
        press.name = QStringLiteral("spacebar");
    } else if (key > Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        // Printable ASCII keys: Qt reports letters in upper case whatever Shift does; the name is
        // the lower-case character, the code its character code.
        const QChar c = QChar(key).toLower();
        press.code = c.unicode();
        press.name = QString(c);
    } else if (key >= Qt::Key_F1 && key <= Qt::Key_F15) {
        press.code = 282 + (key - Qt::Key_F1);
        press.name = QStringLiteral("f%1").arg(key - Qt::Key_F1 + 1);
    } else {
        const auto* found = std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys),
                                         [key](const NamedKey& k) { return k.key == key; });
        if (found != std::end(kNamedKeys)) {
            press.code = found->code;
            press.name = QString::fromLatin1(found->name);
        }
    }
    return press;
}

WindowKeyboard::WindowKeyboard(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

WindowKeyboard* WindowKeyboard::instance()
{
    static QPointer<WindowKeyboard> keyboard;
    if (!keyboard) {
        Q_ASSERT(qApp);
        keyboard = new WindowKeyboard(qApp);
    }
    return keyboard;
}

WindowKeyboard* WindowKeyboard::request(QObject* receiver, std::function<void()> release_notice)
{
    WindowKeyboard* keyboard = instance();
    keyboard->drop_gone_holders();
    QObject* previous = keyboard->holder();
    std::function<void()> previous_notice;
    if (previous && previous != receiver)
        previous_notice = keyboard->_holders.back().release_notice;
    std::erase_if(keyboard->_holders,
                  [receiver](const Holder& h) { return h.receiver == receiver; });
    keyboard->_holders.push_back({receiver, std::move(release_notice)});
    // The notice runs after the new holder is in place, so a previous holder that asks who holds
    // the keyboard already sees that it lost it.
    if (previous_notice)
        previous_notice();
    return keyboard;
}

void WindowKeyboard::release(QObject* receiver)
{
    if (!receiver)
        return;
    std::erase_if(_holders, [receiver](const Holder& h) { return h.receiver == receiver; });
    drop_gone_holders();
}

QObject* WindowKeyboard::holder() const
{
    for (auto it = _holders.rbegin(); it != _holders.rend(); ++it) {
        if (it->receiver)
            return it->receiver;
    }
    return nullptr;
}

void WindowKeyboard::drop_gone_holders()
{
    std::erase_if(_holders, [](const Holder& h) { return !h.receiver; });
}

void WindowKeyboard::attach(QObject* owner, Listener listener)
{
    if (!owner || !listener)
        return;
    detach(owner);
    _listeners.push_back({owner, std::move(listener), _next_serial++});
}

void WindowKeyboard::detach(QObject* owner)
{
    std::erase_if(_listeners, [owner](const Entry& e) { return !e.owner || e.owner == owner; });
}

bool WindowKeyboard::is_attached(QObject* owner) const
{
    return std::any_of(_listeners.begin(), _listeners.end(),
                       [owner](const Entry& e) { return e.owner && e.owner == owner; });
}

bool WindowKeyboard::dispatch(const KeyPress& key)
{
    // Listeners may attach and detach others (or themselves) while they run, so work from a
    // snapshot and re-check each entry before calling it.
    const quint64 last_serial = _next_serial - 1;
    std::vector<std::pair<QPointer<QObject>, quint64>> order;
    for (auto it = _listeners.rbegin(); it != _listeners.rend(); ++it)
        order.emplace_back(it->owner, it->serial);
    for (const auto& [owner, serial] : order) {
        if (!owner || serial > last_serial)
            continue;
        auto entry = std::find_if(_listeners.begin(), _listeners.end(),
                                  [&](const Entry& e) { return e.serial == serial; });
        if (entry == _listeners.end() || !entry->owner)
            continue;
        Listener listener = entry->listener;  // the entry may vanish while the listener runs
        if (listener(key))
            return true;
    }
    return false;
}

bool WindowKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // A key press travels from the focused widget up through its parents while it is ignored;
    // it is taken once, at the widget Qt routes it to first: the window's focus widget, or the
    // window itself when nothing in it has the focus. Keys meant for a menu are left alone.
    auto* widget = static_cast<QWidget*>(watched);
    if (QApplication::activePopupWidget())
        return false;
    QWidget* window = widget->window();
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    if (widget != target)
        return false;
    const KeyPress key = key_press_from(*static_cast<QKeyEvent*>(event));
    // A focused text field holds the keyboard: what is typed there is the field's, Enter and Escape
    // included, whatever listeners are attached; only a held Enter or Escape is kept from it.
    if (target == holder())
        return key.repeat && answers(key, true);
    if (_listeners.empty())
        return false;
    if (key.repeat && answers(key, false))
        return true;
    return dispatch(key);
}

}  // namespace toolkit
