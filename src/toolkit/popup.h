#pragma once

#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <optional>

class QLabel;

namespace toolkit {

// Size of a popup as fractions of its window's width and height; an absent fraction means the
// popup's fixed size applies in that dimension.
struct SizeHint {
    std::optional<double> width;
    std::optional<double> height;
};

// A modal popup: an overlay laid over a top-level window that dims everything under it and
// centres a panel holding the popup's content.
//
// - The panel's size is the window's size times the size hint, or the fixed size (in dp) in a
//   dimension without a hint; it is recomputed whenever the window is resized.
// - The overlay takes every mouse click and wheel turn: nothing under it can be touched, and a
//   click outside the panel does nothing. The popup never closes by itself: only dismiss() closes
//   it.
// - Keyboard focus stays inside the topmost popup of a window: opening it moves the focus to its
//   focus widget (see set_focus_widget), else to its panel; Tab cycles through the panel's
//   widgets, and a widget under it that is given the focus hands it straight back. On closing, the
//   focus goes back to the widget that had it before (if it still exists, is enabled and shown,
//   and lies in the popup below if there is one), else to the popup below, or to the window.
// - Popups stack: a popup opened while another is open on the same window lies above it.
//
// The popup is a child of its window while it is open or after it has been closed; its owner
// deletes it (it also goes with the window).
class Popup : public QWidget {
    Q_OBJECT
public:
    explicit Popup(QWidget* content = nullptr, SizeHint size_hint = {0.8, 0.5},
                   QSizeF size = {640, 480});
    ~Popup() override;

    // The content fills the panel below the title bar; the popup takes ownership of it.
    void set_content(QWidget* content);
    QWidget* content() const { return _content; }

    void set_size_hint(SizeHint size_hint);
    SizeHint size_hint_fractions() const { return _size_hint; }
    void set_size(QSizeF size);
    QSizeF fixed_size() const { return _size; }

    // The widget inside the content that takes the focus when the popup opens (a dialog's text
    // field, which thereby takes the window keyboard as the popup shows). Without one, or when it
    // cannot take the focus, the panel takes it.
    void set_focus_widget(QWidget* widget);
    QWidget* focus_widget() const { return _focus_widget; }

    // A non-empty title shows a title bar across the top of the panel.
    void set_title(const QString& title);
    QString title() const;

    // What assistive technology announces for the panel, a dialog: its name (the title when none
    // is given) and its description, usually the dialog's message.
    void set_accessible_text(const QString& name, const QString& description);

    // Opens the popup over `window` (a top-level widget); without one, over the active window, else
    // over the first visible top-level window. Returns false when there is no window to open over.
    bool open(QWidget* window = nullptr);
    // Closes the popup; closing a closed popup does nothing.
    void dismiss();
    bool is_open() const { return _open; }

    // The panel's rectangle in the window's coordinates.
    QRect panel_geometry() const;

    // The topmost open popup over `window`, if any.
    static Popup* top_popup(const QWidget* window);

signals:
    void opened();
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void relayout();
    void focus_panel();
    friend class FocusGuard;

    QWidget* _panel;
    QLabel* _title;
    QWidget* _separator;
    QPointer<QWidget> _content;
    QPointer<QWidget> _focus_widget;
    QPointer<QWidget> _focus_before;  // where the focus goes back to when the popup closes
    QPointer<QWidget> _window;
    SizeHint _size_hint;
    QSizeF _size;
    bool _open = false;
};

}  // namespace toolkit
