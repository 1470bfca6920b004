#pragma once

#include <QString>
#include <QWidget>

namespace toolkit {
class Image;
class WindowKeyboard;
struct KeyPress;
}  // namespace toolkit

namespace my_dialogs {

class MessageLabel;

// The frame that the message box and the yes/no box layouts share: a centring container whose
// inner box takes 80 % of its width and height; in that box a message row (the icon image on 20 %
// of the width, a 10 % gap, the message on 70 %) above a button strip (buttons 48 dp high, strip
// (48 dp + 4 dp) / 0.8 = 65 dp high).
//
// Keyboard: the layout takes the window keyboard when it is created, naming _keyboard_closed as its
// release notice, and attaches _on_keyboard_down. A key that answers detaches the listener before
// the answer runs; so does a button. When another receiver takes the keyboard, the listener is
// detached and only the buttons answer.
class MessageLayoutBase : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString message READ message WRITE set_message NOTIFY message_changed)
public:
    static constexpr int kButtonHeight = 48;

    QString message() const;
    void set_message(const QString& message);

    // The inner box, the message row and the button strip, in the layout's coordinates.
    QRect box_geometry() const;
    QRect row_geometry() const;
    QRect strip_geometry() const;

signals:
    void message_changed(const QString& message);

protected:
    MessageLayoutBase(const QString& message, QWidget* parent);
    ~MessageLayoutBase() override;

    toolkit::Image* icon_image() const { return _icon; }
    MessageLabel* message_label() const { return _label; }
    QWidget* button_strip() const { return _strip; }

    // Acts on a key identified by its lower-case name; returns true when the key answered.
    virtual bool answer_key(const QString& name) = 0;
    // Places the buttons inside the strip (given in the strip's own coordinates).
    virtual void place_buttons(const QRect& strip) = 0;
    // Detaches the key listener; every answer calls it first.
    void detach_key_listener();

    void resizeEvent(QResizeEvent* event) override;

    toolkit::WindowKeyboard* _keyboard = nullptr;

private:
    void _keyboard_closed();
    bool _on_keyboard_down(const toolkit::KeyPress& key);

    toolkit::Image* _icon;
    MessageLabel* _label;
    QWidget* _strip;
};

}  // namespace my_dialogs
