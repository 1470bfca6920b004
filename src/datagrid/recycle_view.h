#pragma once

#include <QAbstractScrollArea>

class SelectableRecycleBoxLayout;

// The scrolling list of a grid: a dark grey area with a 16 dp vertical scroll bar over a
// SelectableRecycleBoxLayout that fills it. It scrolls by the bar, by dragging the content
// (a press that moves further than the drag distance scrolls and selects nothing), by the
// mouse wheel (50 dp a step) and by the scrolling keys. A press released without a drag is a
// click on the row under it.
//
// From the keyboard, when its rows are selectable, Up/Down, Page Up/Page Down and Home/End move the
// selection by a row, a page or to either end, scroll the row into view and select it as a click
// on it would (never deselecting); rows that cannot be selected scroll with the same keys. While
// it has the focus a frame is drawn round it.
class RecycleView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int kScrollBarWidth = 16;
    static constexpr int kWheelStep = 50;

    explicit RecycleView(QWidget* parent = nullptr);

    SelectableRecycleBoxLayout* box_layout() const { return _box_layout; }

    void scroll_to_top();
    // Scrolls to the end of the content; the view stays there as the content or the view resizes,
    // until scrolled elsewhere.
    void scroll_to_bottom();
    // 1.0 at the top, 0.0 at the bottom.
    double scroll_y() const;

    static QColor background_color();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The second press of a double click arrives as a double click; it is one more press here.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void _update_range();
    // Whether the rows take a selection (the row class says so; every row alike).
    bool _rows_selectable() const;
    // Scrolls the least that brings item `index` wholly into view.
    void _scroll_into_view(int index);

    SelectableRecycleBoxLayout* _box_layout;
    QWidget* _focus_frame;
    bool _follow_bottom = false;
    bool _adjusting = false;
    int _wheel_remainder = 0;  // angle delta not yet turned into whole steps

    bool _pressed = false;
    bool _dragging = false;
    QPoint _press_pos;
    int _press_value = 0;
};
