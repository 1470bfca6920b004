#include "toolkit/accessibility.h"

#include <QAccessible>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace toolkit {

namespace {

std::vector<AccessibilityObserver*>& observers()
{
    static std::vector<AccessibilityObserver*> list;
    return list;
}

}  // namespace

AccessibilityObserver::AccessibilityObserver(Handler handler) : _handler(std::move(handler))
{
    observers().push_back(this);
}

AccessibilityObserver::~AccessibilityObserver()
{
    std::erase(observers(), this);
}

void AccessibilityObserver::_tell_observers(QAccessibleEvent& event)
{
    // A copy: an observer may come or go while it is told.
    const std::vector<AccessibilityObserver*> current = observers();
    for (AccessibilityObserver* observer : current) {
        if (std::find(observers().cbegin(), observers().cend(), observer) != observers().cend())
            observer->_handler(event);
    }
}

bool is_accessibility_listened()
{
    return QAccessible::isActive() || !observers().empty();
}

void send_accessibility_event(QAccessibleEvent& event)
{
    QAccessible::updateAccessibility(&event);
    AccessibilityObserver::_tell_observers(event);
}

void announce_name(QWidget* widget, const QString& name)
{
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    if (widget->accessibleName() == name) {
        send_accessibility_event(event);
        return;
    }
    // Setting the name sends the event to the platform itself; the observers are told here.
    widget->setAccessibleName(name);
    AccessibilityObserver::_tell_observers(event);
}

}  // namespace toolkit
