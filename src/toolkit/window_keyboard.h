#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QKeyEvent;

namespace toolkit {

// One key press as the window keyboard reports it. `name` and `code` identify the key whatever
// modifiers are held: Y and Shift+Y are both "y" (121); Return is "enter" (13), Escape "escape"
// (27), the space bar "spacebar" (32), Tab "tab" (9). The keypad's Enter is a key of its own
// ("numpadenter", 271). A key without a name (for instance text from an input method) has an empty
// name and code -1; `text` then carries what it typed. `repeat` marks a press the system
// generates while the key is held down.
struct KeyPress {
    int code = -1;
    QString name;
    QString text;
    Qt::KeyboardModifiers modifiers;
    bool repeat = false;
};

// Identifies a Qt key event the way listeners see it.
KeyPress key_press_from(const QKeyEvent& event);

// The application-wide window keyboard.
//
// Holding: one receiver holds the keyboard at a time. A receiver takes it with request(), naming a
// release notice; when another receiver takes it, the previous holder's notice runs once. Text
// fields take it when they gain the focus, dialogs when they are created. A receiver that gives
// the keyboard up with release() hands it back to the receiver it took it from (if that one still
// exists and has not given it up meanwhile), without telling anyone: so when a dialog's text field
// loses the focus the dialog holds the keyboard again, and the next time the field gains the focus
// the dialog's notice runs again.
//
// Listening: key listeners are attached and detached explicitly, independently of holding. Every
// key press in a window reaches the attached listeners, most recently attached first, until one
// returns true (the key is then consumed and the focused widget does not see it). A listener
// attached while a key is being dispatched hears only later keys; one detached meanwhile hears
// nothing more. Each owner has at most one listener: attaching again replaces it. The one
// exception: while the widget with the keyboard focus is the holder (a focused text field), its
// keys, Enter and Escape included, go to it alone and no listener hears them.
//
// A held key never answers: an auto-repeated press of a key that answers dialogs (Enter, the
// keypad's Enter, Escape, Space, Y, N) reaches no listener and is consumed while a listener is
// attached, and an auto-repeated Enter or Escape never reaches a focused text field that holds the
// keyboard. So the yes/no box that a first press of Enter opens is not answered by the same press
// held down, and a field does not confirm over and over. Other held keys (arrows, Backspace,
// letters in a field) repeat as usual.
class WindowKeyboard : public QObject {
    Q_OBJECT
public:
    using Listener = std::function<bool(const KeyPress&)>;

    // The one instance; needs a QApplication. Lives until the application ends.
    static WindowKeyboard* instance();

    // Takes the keyboard for `receiver`, running the previous holder's release notice (unless
    // the previous holder is `receiver` itself, which only renews its notice). Returns the
    // keyboard.
    static WindowKeyboard* request(QObject* receiver, std::function<void()> release_notice);

    // Gives the keyboard up without any notice. When `receiver` holds it, the receiver it took the
    // keyboard from holds it again; when another receiver has taken it from `receiver` meanwhile,
    // `receiver` is only struck off, so the keyboard never comes back to it.
    void release(QObject* receiver);
    QObject* holder() const;

    void attach(QObject* owner, Listener listener);
    void detach(QObject* owner);
    bool is_attached(QObject* owner) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowKeyboard(QObject* parent);
    bool dispatch(const KeyPress& key);

    struct Entry {
        QPointer<QObject> owner;
        Listener listener;
        quint64 serial;
    };
    struct Holder {
        QPointer<QObject> receiver;
        std::function<void()> release_notice;
    };
    void drop_gone_holders();

    std::vector<Holder> _holders;   // the holder last, each above the one it took the keyboard from
    std::vector<Entry> _listeners;  // in attachment order
    quint64 _next_serial = 1;
};

}  // namespace toolkit
