#pragma once

#include <QPoint>
#include <QScrollArea>

namespace toolkit {

// A view that scrolls its content vertically only, by its scroll bar or by dragging the content
// itself with the mouse. The content is as wide as the view and as high as it asks to be for that
// width. A press that turns into a drag is not a click: the content does not see its release, so a
// drag that starts on a link does not open it.
class ScrollView : public QScrollArea {
    Q_OBJECT
    Q_PROPERTY(int bar_width READ bar_width WRITE set_bar_width)
public:
    explicit ScrollView(QWidget* parent = nullptr);

    // Takes ownership of `content`, which replaces (and deletes) any previous content.
    void set_content(QWidget* content);
    int bar_width() const { return _bar_width; }
    void set_bar_width(int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _watch(QObject* object);
    // Whether `object` is the viewport, the content or a widget inside the content.
    bool _is_content(QObject* object) const;

    int _bar_width = 16;
    bool _pressed = false;
    bool _dragging = false;
    QPoint _press_pos;  // global position of the press
    int _press_value = 0;
};

}  // namespace toolkit
