#pragma once

// Helpers shared by the GUI tests: the application font, a shown and active top-level window, key
// presses delivered through the window as a user's would be, and where a label shows a link.

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;

namespace toolkit {
class Spinner;
}

namespace gui_test {

// Registers the font the application embeds (VL PGothic) and makes it the application font, as
// start-up does; `point_size`, when given, also sets its size.
void use_application_font(std::optional<int> point_size = std::nullopt);

// A plain top-level window, shown and active, of the application's minimum size by default.
inline std::unique_ptr<QWidget> make_window(QSize size = {800, 600})
{
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the test window did not become active");
    return window;
}

// Presses and releases a key in `window`; Qt routes it to the window's focus widget.
inline void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const QString& text = QString())
{
    QString typed = text;
    if (typed.isEmpty() && key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde
        && !(modifiers & Qt::ControlModifier)) {
        const QChar c(key);
        typed = (modifiers & Qt::ShiftModifier) ? QString(c.toUpper()) : QString(c.toLower());
    }
    QTest::sendKeyEvent(QTest::Click, window->windowHandle(), key, typed, modifiers);
}

// Sends the press that the system repeats while `key` is held down (an auto-repeated press) to
// the widget that Qt routes `window`'s keys to first: its focus widget, else the window.
inline void press_held(QWidget* window, Qt::Key key, const QString& text = QString())
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text, true);
    QApplication::sendEvent(target, &event);
}

// Whether some pixel of `image` inside `area` passes `test`.
bool any_pixel(const QImage& image, QRect area, const std::function<bool(const QColor&)>& test);

// Whether some pixel of `image` inside `area` has a hue from `low` to `high` degrees (a negative
// `low` reaches round through red) in a strong colour, as the symbols of the dialog icons have.
bool has_hue_in(const QImage& image, QRect area, int low, int high);

// Whether `after` is clearly darker than `before` at `at`, as under a popup's dimming overlay.
bool is_dimmed(const QImage& before, const QImage& after, QPoint at);

// What is wrong with `image`, `window` grabbed with a message or yes/no box open over it whose
// panel lies at `panel` and whose content is `content` (`before`: the window grabbed before the
// box opened). Empty when the window is dimmed around the panel and not inside it, the box's icon
// shows a hue from `hue_low` to `hue_high`, and its message is dark text without that hue.
QString message_box_picture_fault(const QImage& before, const QImage& image, QWidget* window,
                                  QRect panel, QWidget* content, int hue_low, int hue_high);

// Where a test writes the picture `name` (a PNG file name) of what it drew: the build tree's
// screenshots/ folder, which it creates.
QString screenshot_path(const QString& name);

// Clicks `widget` at `pos` (its centre by default) as a mouse would, through the window.
inline void click(QWidget* widget, QPoint pos = QPoint(-1, -1))
{
    if (pos == QPoint(-1, -1))
        pos = widget->rect().center();
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(window, pos));
}

// Clicks `spinner` open and then the entry `row` of its list, moving the pointer through the list
// first as a hand would (the list takes no click at the very point that opened it). Answers
// whether the list opened and closed again.
bool choose_entry(toolkit::Spinner* spinner, int row);

// Replaces the text of `field` as a user would: a click into it, select all, then each character
// typed (any script; an empty text deletes the selection).
void replace_text(QLineEdit* field, const QString& text);

// A point on the text of the rich-text label's anchor `href`, in the label's coordinates, found in
// the label's own laid-out document; (-1, -1) when no such anchor is shown.
QPoint anchor_point(const QLabel* label, const QString& href);

}  // namespace gui_test
