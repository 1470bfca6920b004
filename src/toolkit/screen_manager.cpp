#include "toolkit/screen_manager.h"

#include <QEasingCurve>
#include <QResizeEvent>
#include <QVariantAnimation>

#include "toolkit/screen.h"

namespace toolkit {

ScreenManager::ScreenManager(QWidget* parent) : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("screen_manager"));
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (!m_current)
            return;
        const double t = value.toDouble();
        const QPoint shift(int(m_offset.x() * t), int(m_offset.y() * t));
        m_current->move(m_offset - shift);
        if (m_outgoing)
            m_outgoing->move(-shift);
    });
    connect(m_animation, &QVariantAnimation::finished, this, &ScreenManager::finish_transition);
}

void ScreenManager::add_widget(Screen* screen)
{
    screen->setParent(this);
    screen->setGeometry(rect());
    m_screens.append(screen);
    if (!m_current) {
        m_current = screen;
        screen->on_pre_enter();
        screen->show();
        emit current_changed(screen->name());
    } else {
        screen->hide();
    }
}

Screen* ScreenManager::get_screen(const QString& name) const
{
    for (Screen* s : m_screens) {
        if (s->name() == name)
            return s;
    }
    return nullptr;
}

QStringList ScreenManager::screen_names() const
{
    QStringList names;
    for (Screen* s : m_screens)
        names.append(s->name());
    return names;
}

QString ScreenManager::current() const
{
    return m_current ? m_current->name() : QString();
}

bool ScreenManager::is_transition_running() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QPoint ScreenManager::offscreen_offset() const
{
    switch (m_direction) {
    case SlideDirection::Left:
        return {width(), 0};
    case SlideDirection::Right:
        return {-width(), 0};
    case SlideDirection::Up:
        return {0, height()};
    case SlideDirection::Down:
        return {0, -height()};
    }
    return {};
}

void ScreenManager::set_current(const QString& name)
{
    Screen* incoming = get_screen(name);
    if (!incoming || incoming == m_current)
        return;
    // A switch during a slide first lands the running one.
    if (is_transition_running()) {
        m_animation->stop();
        finish_transition();
    }
    m_outgoing = m_current;
    m_current = incoming;
    // Drop the focus from the leaving screen now: once it is hidden, Qt would hand the focus to the
    // next widget in the window's chain, which may be a text field on the incoming screen (and a
    // text field that gains the focus takes the window keyboard).
    if (m_outgoing) {
        QWidget* focused = m_outgoing->focusWidget();
        if (focused && focused->hasFocus())
            focused->clearFocus();
    }
    m_offset = offscreen_offset();
    incoming->on_pre_enter();
    incoming->setGeometry(QRect(m_offset, size()));
    incoming->show();
    incoming->raise();
    emit current_changed(name);
    m_animation->setDuration(m_duration_ms);
    m_animation->start();
}

void ScreenManager::finish_transition()
{
    if (m_outgoing && m_outgoing != m_current)
        m_outgoing->hide();
    m_outgoing = nullptr;
    if (m_current)
        m_current->setGeometry(rect());
}

void ScreenManager::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (is_transition_running()) {
        m_animation->stop();
        finish_transition();
    }
    for (Screen* s : m_screens)
        s->resize(size());
    if (m_current)
        m_current->move(0, 0);
}

}  // namespace toolkit
