#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace toolkit {

class Screen;

// The direction in which the incoming screen moves: Left enters from the right edge, Right from the
// left edge, Up from the bottom edge and Down from the top edge. The outgoing screen moves along.
enum class SlideDirection {
    Left,
    Right,
    Up,
    Down
};

// Holds screens by name and shows one at a time, switching with a slide transition. The current
// screen changes the moment it is set; the slide then plays. Each screen gets its before-shown call
// (Screen::on_pre_enter) before it comes in.
class ScreenManager : public QWidget {
    Q_OBJECT
public:
    explicit ScreenManager(QWidget* parent = nullptr);

    // Adds a screen; the first one added becomes current at once, without a transition.
    void add_widget(Screen* screen);
    // Adds the screen `name` that `make` builds the first time it is asked for (get_screen,
    // set_current), so that a screen the user never opens costs nothing at start. `make` returns a
    // new screen of that name.
    void add_widget_factory(const QString& name, std::function<Screen*()> make);
    // The named screen, built now if it was added through a factory; null for an unknown name.
    Screen* get_screen(const QString& name) const;
    // Every screen's name in the order they were added, built or not.
    QStringList screen_names() const;

    // The direction of the next switches.
    void set_transition(SlideDirection direction) { _direction = direction; }
    SlideDirection transition() const { return _direction; }
    int transition_duration_ms() const { return _duration_ms; }
    void set_transition_duration_ms(int ms) { _duration_ms = ms; }

    QString current() const;
    Screen* current_screen() const { return _current; }
    // Makes the named screen current with the set transition; an unknown name or the current screen
    // changes nothing.
    void set_current(const QString& name);
    bool is_transition_running() const;

signals:
    void current_changed(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Tells `screen` it is about to come in.
    void enter(Screen* screen);
    void finish_transition();
    QPoint offscreen_offset() const;

    // Parents a built screen, hidden unless it is the first.
    void attach(Screen* screen);

    struct Entry {
        QString name;
        Screen* screen;                 // null until built
        std::function<Screen*()> make;  // empty once built
    };
    // Building a screen on demand changes nothing a caller can see, so lookups may do it.
    mutable QList<Entry> _entries;
    QList<Screen*> _screens;  // the built ones
    QPointer<Screen> _current;
    QPointer<Screen> _outgoing;
    // The widget a screen focused while the manager was not yet shown (see enter()).
    QPointer<QWidget> _pending_focus;
    QVariantAnimation* _animation;
    QPoint _offset;
    SlideDirection _direction = SlideDirection::Left;
    int _duration_ms = 400;
};

}  // namespace toolkit
