#include "datagrid/recycle_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <limits>

#include "datagrid/selectable_recycle_box_layout.h"

namespace {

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

}  // namespace

RecycleView::RecycleView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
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
    _update_range();
}

QColor RecycleView::background_color()
{
    return QColor::fromRgbF(64 / 255.0, 64 / 255.0, 64 / 255.0, 1.0);
}

void RecycleView::scroll_to_top()
{
    _follow_bottom = false;
    verticalScrollBar()->setValue(0);
}

void RecycleView::scroll_to_bottom()
{
    _follow_bottom = true;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

double RecycleView::scroll_y() const
{
    const QScrollBar* bar = verticalScrollBar();
    return bar->maximum() == 0 ? 1.0 : 1.0 - double(bar->value()) / bar->maximum();
}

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
    _box_layout->set_scroll_offset(bar->value());
}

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
    _update_range();
}

void RecycleView::wheelEvent(QWheelEvent* event)
{
    int delta = 0;
    if (!event->pixelDelta().isNull()) {
        delta = event->pixelDelta().y();
    } else {
        // One notch is 120 eighths of a degree; finer wheels add up until they make a step.
        _wheel_remainder += event->angleDelta().y();
        const int steps = _wheel_remainder / QWheelEvent::DefaultDeltasPerStep;
        _wheel_remainder -= steps * QWheelEvent::DefaultDeltasPerStep;
        delta = steps * kWheelStep;
    }
    if (event->inverted())
        delta = -delta;
    QScrollBar* bar = verticalScrollBar();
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
        const QPoint pos = event->position().toPoint();
        // A click selects only when it ends on the row it began on.
        const QWidget* pressed_on = _box_layout->childAt(_press_pos);
        const QWidget* released_on = _box_layout->childAt(pos);
        while (pressed_on && pressed_on->parentWidget() != _box_layout)
            pressed_on = pressed_on->parentWidget();
        while (released_on && released_on->parentWidget() != _box_layout)
            released_on = released_on->parentWidget();
        if (pressed_on && pressed_on == released_on)
            _box_layout->touch_at(pos);
    }
    event->accept();
}
