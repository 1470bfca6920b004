/*
 * Turns wheel, drag and key input into values of the vertical scroll bar, which holds the scroll
 * position. A change of value arrives in scrollContentsBy, which hands the offset to the row
 * layout. When the content height or the view's size changes, _update_range recomputes the bar's
 * range and, if the view is following the bottom, moves it to the new end. Clicks and selecting
 * keys go to the row layout, which does the selecting.
 */
#include "datagrid/recycle_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <limits>

#include "datagrid/selectable_recycle_box_layout.h"

namespace {

// A scroll bar of fixed thickness that hands its wheel events to a callback, so the view handles
// them in one place.
class GridScrollBar : public QScrollBar {
public:
    GridScrollBar(Qt::Orientation orientation, QWidget* parent,
                  std::function<void(QWheelEvent*)> on_wheel)
        : QScrollBar(orientation, parent)
        , _on_wheel(std::move(on_wheel))
    { }

    QSize sizeHint() const override
    {
        QSize size = QScrollBar::sizeHint();
        if (orientation() == Qt::Vertical)
            size.setWidth(RecycleView::kScrollBarWidth);
        else
            size.setHeight(RecycleView::kScrollBarWidth);
        return size;
    }

protected:
    // The bar's own wheel handling moves several single steps a notch; over the bar the wheel
    // scrolls the list exactly as it does over the rows.
    void wheelEvent(QWheelEvent* event) override { _on_wheel(event); }

private:
    std::function<void(QWheelEvent*)> _on_wheel;
};

// The frame drawn round a focused grid, above the rows and clicked through.
class FocusFrame : public QWidget {
public:
    explicit FocusFrame(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("focus_frame"));
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(QColor(51, 164, 223), 2));
        // The 2-wide pen is centred on the rectangle's edge, so an inset of 1 keeps the whole
        // stroke inside the widget.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

}  // namespace

RecycleView::RecycleView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Capturing the view is enough for the bars' lifetime, as the view owns both of them.
    const auto on_wheel = [this](QWheelEvent* event) { wheelEvent(event); };
    setVerticalScrollBar(new GridScrollBar(Qt::Vertical, this, on_wheel));
    setHorizontalScrollBar(new GridScrollBar(Qt::Horizontal, this, on_wheel));
    // Rows always span the full width, so there is never anything to scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(kWheelStep);

    // The row layout covers the whole viewport and shows the background wherever no row covers
    // it; an opaque layout also lets scrolling move its pixels instead of repainting them.
    _box_layout = new SelectableRecycleBoxLayout(viewport());
    QPalette palette = _box_layout->palette();
    palette.setColor(QPalette::Window, background_color());
    palette.setColor(QPalette::Base, background_color());
    _box_layout->setPalette(palette);
    _box_layout->setBackgroundRole(QPalette::Window);
    _box_layout->setAutoFillBackground(true);
    viewport()->setPalette(palette);
    connect(_box_layout, &SelectableRecycleBoxLayout::content_height_changed, this,
            &RecycleView::_update_range);
    _focus_frame = new FocusFrame(viewport());
    setFocusPolicy(Qt::StrongFocus);
    _update_range();
}

QColor RecycleView::background_color()
{
    return QColor::fromRgbF(64 / 255.0, 64 / 255.0, 64 / 255.0, 1.0);
}

// The flag is cleared by hand because setValue(0) does nothing when the bar is already at 0, for
// example when all the content fits.
void RecycleView::scroll_to_top()
{
    _follow_bottom = false;
    verticalScrollBar()->setValue(0);
}

// The flag goes up before the move: scrollContentsBy can only keep or clear it, and keeps it
// because the value is then the maximum.
void RecycleView::scroll_to_bottom()
{
    _follow_bottom = true;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// With a maximum of 400 and a value of 100 this gives 0.75. Content that fits has a maximum of 0
// and counts as being at the top, which also avoids dividing by zero.
double RecycleView::scroll_y() const
{
    const QScrollBar* bar = verticalScrollBar();
    return bar->maximum() == 0 ? 1.0 : 1.0 - double(bar->value()) / bar->maximum();
}

// Content of 1000 in a view of 300 gives a range of 0 to 700. The sum is done in 64 bits and
// capped, since a scroll bar holds only an int. While _adjusting is set, value changes made here
// don't count as scrolling by the user, so they leave _follow_bottom alone.
void RecycleView::_update_range()
{
    QScrollBar* bar = verticalScrollBar();
    const qint64 view_height = viewport()->height();
    const qint64 overflow = std::max<qint64>(0, _box_layout->content_height() - view_height);
    _adjusting = true;
    bar->setRange(0, int(std::min<qint64>(overflow, std::numeric_limits<int>::max())));
    bar->setPageStep(int(view_height));
    if (_follow_bottom)
        bar->setValue(bar->maximum());
    _adjusting = false;
    // Passed on directly because scrollContentsBy doesn't run when the value stayed the same.
    _box_layout->set_scroll_offset(bar->value());
}

// This can end the following of the bottom but not start it: scrolling back to the end by hand
// doesn't resume it.
void RecycleView::scrollContentsBy(int, int)
{
    const QScrollBar* bar = verticalScrollBar();
    // A scroll by the user away from the end stops following it.
    if (!_adjusting)
        _follow_bottom = _follow_bottom && bar->value() == bar->maximum();
    _box_layout->set_scroll_offset(bar->value());
}

void RecycleView::resizeEvent(QResizeEvent*)
{
    // Called for the view's own resizes and for its viewport's.
    _box_layout->setGeometry(viewport()->rect());
    _focus_frame->setGeometry(viewport()->rect());
    // Comes last, as the range depends on the viewport's new height.
    _update_range();
}

void RecycleView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    _focus_frame->show();
    _focus_frame->raise();
}

void RecycleView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    _focus_frame->hide();
}

// Asks the first visible row on behalf of all. With no rows in view the answer is false, and the
// keys scroll instead of selecting.
bool RecycleView::_rows_selectable() const
{
    const QList<RowItem*> rows = _box_layout->visible_rows();
    return !rows.isEmpty() && rows.first()->selectable();
}

// With rows of 40, a view of 300 and the bar at 0, item 10 spans 400 to 440, so the bar moves to
// 140 and the row ends at the view's lower edge. Positions are 64-bit, because index times height
// can exceed an int.
void RecycleView::_scroll_into_view(int index)
{
    QScrollBar* bar = verticalScrollBar();
    const qint64 top = qint64(index) * _box_layout->row_height();
    const qint64 bottom = top + _box_layout->row_height();
    if (top < bar->value())
        bar->setValue(int(top));
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(int(std::min<qint64>(bottom - viewport()->height(), bar->maximum())));
}

void RecycleView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp
                       || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
    // Keypad arrows carry KeypadModifier, so it is masked out; with another modifier held, the key
    // goes to the base class.
    if (!moves || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    const int count = _box_layout->item_count();
    if (!_rows_selectable()) {
        QScrollBar* bar = verticalScrollBar();
        // Home and End use the scroll methods rather than setValue so that the follow flag changes
        // too: after End the view stays at the bottom as content grows.
        if (key == Qt::Key_Home)
            scroll_to_top();
        else if (key == Qt::Key_End)
            scroll_to_bottom();
        else if (key == Qt::Key_Up || key == Qt::Key_Down)
            bar->setValue(bar->value()
                          + (key == Qt::Key_Down ? 1 : -1) * _box_layout->row_height());
        else
            bar->setValue(bar->value() + (key == Qt::Key_PageDown ? 1 : -1) * bar->pageStep());
        return;
    }
    // A page is one row less than fits, so a row of context remains: a view of 300 with rows of 40
    // fits 7 and moves by 6. It is at least 1, so the key still moves in a very low view.
    const int page = std::max(1, viewport()->height() / _box_layout->row_height() - 1);
    const int current = _box_layout->selected_index();
    // With nothing selected, the upward keys start from the last row and the downward keys from
    // the first.
    int target = 0;
    switch (key) {
    case Qt::Key_Up:
        target = current < 0 ? count - 1 : current - 1;
        break;
    case Qt::Key_Down:
        target = current < 0 ? 0 : current + 1;
        break;
    case Qt::Key_PageUp:
        target = current < 0 ? count - 1 : current - page;
        break;
    case Qt::Key_PageDown:
        target = current < 0 ? 0 : current + page;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    default:
        target = count - 1;
        break;
    }
    // Moves past either end stop there: Page Up by 6 from row 2 gives -4, which becomes 0.
    target = std::clamp(target, 0, count - 1);
    _scroll_into_view(target);
    // The selected row is already where the key leads: a click there would deselect it.
    if (target == current)
        return;
    // Looked up after scrolling, when the layout already has the new offset. If it has no row for
    // the target, the selection stays as it was.
    if (RowItem* row = _box_layout->row_for_index(target))
        _box_layout->select_with_touch(target, row);
}

void RecycleView::wheelEvent(QWheelEvent* event)
{
    int delta = 0;
    if (!event->pixelDelta().isNull()) {
        delta = event->pixelDelta().y();
    } else {
        // One notch is 120 eighths of a degree; finer wheels add up until they make a step.
        _wheel_remainder += event->angleDelta().y();
        // Division truncates towards zero, so the remainder keeps its sign: three deltas of 40
        // make one step, while -150 makes one step back and leaves -30.
        const int steps = _wheel_remainder / QWheelEvent::DefaultDeltasPerStep;
        _wheel_remainder -= steps * QWheelEvent::DefaultDeltasPerStep;
        delta = steps * kWheelStep;
    }
    if (event->inverted())
        delta = -delta;
    QScrollBar* bar = verticalScrollBar();
    // A positive delta moves towards the top; setValue keeps the result within the range.
    bar->setValue(bar->value() - delta);
    event->accept();
}

void RecycleView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    _pressed = true;
    _dragging = false;
    _press_pos = event->position().toPoint();
    _press_value = verticalScrollBar()->value();
    event->accept();
}

void RecycleView::mouseMoveEvent(QMouseEvent* event)
{
    if (!_pressed || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    // Measured from the press, not from the last move, so rounding can't build up: pressed at
    // value 200 and moved up by 30, the bar goes to 230. Once begun, a drag lasts until release,
    // even if the pointer returns to where it started.
    const int dy = event->position().toPoint().y() - _press_pos.y();
    if (!_dragging && std::abs(dy) >= QApplication::startDragDistance())
        _dragging = true;
    if (_dragging)
        verticalScrollBar()->setValue(_press_value - dy);
    event->accept();
}

void RecycleView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !_pressed) {
        event->ignore();
        return;
    }
    _pressed = false;
    if (_dragging) {
        _dragging = false;
    } else {
        // The layout fills the viewport from its origin, so both positions can be used in it
        // unchanged.
        const QPoint pos = event->position().toPoint();
        // A click selects only when it ends on the row it began on.
        const QWidget* pressed_on = _box_layout->childAt(_press_pos);
        const QWidget* released_on = _box_layout->childAt(pos);
        // childAt returns the innermost widget, such as a cell, so climb to the layout's direct
        // child before comparing.
        while (pressed_on && pressed_on->parentWidget() != _box_layout)
            pressed_on = pressed_on->parentWidget();
        while (released_on && released_on->parentWidget() != _box_layout)
            released_on = released_on->parentWidget();
        if (pressed_on && pressed_on == released_on)
            _box_layout->touch_at(pos);
    }
    event->accept();
}
