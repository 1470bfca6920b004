/*
 * Scrolls its content vertically, by the bar or by dragging the content with the left button. An
 * event filter on the viewport, the content and its descendants sees mouse events before those
 * widgets do. A press records the pointer position and bar value, and later moves set the bar from
 * them once past the drag threshold. Presses are passed on, while drag moves and the release that
 * ends a drag are swallowed.
 */
#include "toolkit/scroll_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include "toolkit/widget_accessibility.h"

namespace toolkit {

ScrollView::ScrollView(QWidget* parent) : QScrollArea(parent)
{
    install_widget_accessibility();
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    set_bar_width(16);
    _watch(viewport());
}

void ScrollView::set_bar_width(int width)
{
    // A width of 0 or less becomes 1.
    _bar_width = std::max(1, width);
    // A flat bar without arrow buttons: a light handle on a faint track.
    verticalScrollBar()->setStyleSheet(
        QStringLiteral(
            "QScrollBar:vertical { width: %1px; margin: 0; background: rgba(178, 178, 178, 50); }"
            "QScrollBar::handle:vertical { min-height: 24px; background: rgba(178, 178, 178, 230); "
            "}"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(_bar_width));
}

void ScrollView::set_content(QWidget* content)
{
    setWidget(content);
    _watch(content);
    // A mouse event goes first to the child under the pointer, so the descendants need the filter
    // too. The content must not be null here.
    for (QWidget* child : content->findChildren<QWidget*>())
        _watch(child);
}

void ScrollView::_watch(QObject* object)
{
    object->installEventFilter(this);
}

bool ScrollView::_is_content(QObject* object) const
{
    if (object == viewport())
        return true;
    auto* w = qobject_cast<QWidget*>(object);
    return w && widget() && (w == widget() || widget()->isAncestorOf(w));
}

bool ScrollView::eventFilter(QObject* watched, QEvent* event)
{
    // The scroll area also watches its own scroll bars; their presses and drags are theirs.
    if (!_is_content(watched))
        return QScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            _pressed = true;
            _dragging = false;
            // Global coordinates, because the watched widget itself moves as the view scrolls.
            _press_pos = mouse->globalPosition().toPoint();
            _press_value = verticalScrollBar()->value();
        }
        break;  // the content still sees the press (a link may be under it)
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!_pressed || !(mouse->buttons() & Qt::LeftButton))
            break;
        const QPoint moved = mouse->globalPosition().toPoint() - _press_pos;
        // Once set, the flag stays set even when the pointer comes back near the press point.
        if (!_dragging && moved.manhattanLength() >= QApplication::startDragDistance())
            _dragging = true;
        if (_dragging) {
            // Measured from the press, not the last move, so rounding can't add up: pressed at
            // value 100 and moved up 30 pixels, y is -30 and the bar goes to 130.
            verticalScrollBar()->setValue(_press_value - moved.y());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        const bool dragged = _dragging;
        _pressed = false;
        _dragging = false;
        // The content doesn't get this release, so a drag that ends over a link doesn't click it.
        if (dragged)
            return true;
        break;
    }
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace toolkit
