#include "toolkit/widget_accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>

#include "toolkit/accessibility.h"
#include "toolkit/image.h"
#include "toolkit/markup_label.h"
#include "toolkit/scroll_view.h"
#include "toolkit/spinner.h"
#include "toolkit/status_line.h"

namespace toolkit {

namespace {

// A reference of a MarkupLabel as a reader meets it: a link named by its text, whose target is the
// reference's value, and which a reader activates with the press action. It is named by its place
// among the label's references and reads afresh on every request.
class LinkAccessible : public PressableLeafAccessible<MarkupLabel>,
                       public QAccessibleHyperlinkInterface {
public:
    LinkAccessible(MarkupLabel* label, int place)
        : PressableLeafAccessible(label)
        , _place(place) { }

    MarkupLabel* label() const { return owner(); }
    int place() const { return _place; }

    bool isValid() const override { return span().ref >= 0; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return anchor();
        case QAccessible::Value:
            return anchorTarget();
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const MarkupLabel::RefSpan s = span();
        return on_screen(label()->text_rect(s.start, s.end));
    }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.linked = true;
        state.focusable = true;
        state.focused = label()->focused_span() == _place;
        if (!label()->isVisible())
            state.invisible = true;
        // A link scrolled out of its view is there but not on show.
        const MarkupLabel::RefSpan s = span();
        if (!label()->visibleRegion().intersects(label()->text_rect(s.start, s.end)))
            state.offscreen = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::HyperlinkInterface)
            return static_cast<QAccessibleHyperlinkInterface*>(this);
        return PressableLeafAccessible::interface_cast(type);
    }

    // The link.
    QString anchor() const override
    {
        const MarkupLabel::RefSpan s = span();
        return s.ref < 0 ? QString() : label()->shown_text().mid(s.start, s.end - s.start);
    }
    QString anchorTarget() const override
    {
        const MarkupLabel::RefSpan s = span();
        return s.ref < 0 ? QString() : label()->refs().value(s.ref);
    }
    int startIndex() const override { return span().start; }
    int endIndex() const override { return span().end; }

protected:
    void press() override { label()->press_ref(span().ref); }

private:
    MarkupLabel::RefSpan span() const
    {
        if (!label())
            return {};
        return label()->ref_spans().value(_place);
    }

    const int _place;
};

// A MarkupLabel: a read-only document with a text interface over what it shows, whose caret is the
// label's reading place (a reader says the paragraph there as it moves), and its references as link
// children. A label named by its accessible name is read by paragraphs, never whole.
class MarkupLabelAccessible : public LeafListAccessible<MarkupLabel, LinkAccessible>,
                              public QAccessibleTextInterface {
public:
    explicit MarkupLabelAccessible(MarkupLabel* label)
        : LeafListAccessible(label, QAccessible::Document)
    { }

    MarkupLabel* label() const { return owner(); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->shown_text();
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return int(label()->ref_spans().size()); }
    QAccessibleInterface* focusChild() const override { return child(label()->focused_span()); }

    // The text: shown, not edited or selected.
    void selection(int, int* start_offset, int* end_offset) const override
    {
        *start_offset = *end_offset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return label()->reading_position(); }
    void setCursorPosition(int) override { }
    QString text(int start_offset, int end_offset) const override
    {
        return label()->shown_text().mid(start_offset, end_offset - start_offset);
    }
    // A line is a paragraph: the label's lines follow its width, which readers need not know.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start_offset,
                         int* end_offset) const override
    {
        if (type != QAccessible::LineBoundary && type != QAccessible::ParagraphBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, type, start_offset, end_offset);
        // As readers expect of a line, it holds its break.
        const auto [start, end] = label()->paragraph_at(offset);
        *start_offset = start;
        *end_offset = std::min(end + 1, characterCount());
        return text(start, *end_offset);
    }
    int characterCount() const override { return int(label()->shown_text().size()); }
    QRect characterRect(int offset) const override
    {
        return label()
            ->text_rect(offset, offset + 1)
            .translated(label()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return label()->position_at(label()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start_index, int end_index) override
    {
        label()->scroll_to_text(start_index, end_index);
    }
    // No attributes anywhere: the whole text is one run (readers split what they say by runs).
    QString attributes(int, int* start_offset, int* end_offset) const override
    {
        *start_offset = 0;
        *end_offset = characterCount();
        return {};
    }
};

// An Image: a graphic named by its accessible name.
class ImageAccessible : public QAccessibleWidget, public QAccessibleImageInterface {
public:
    explicit ImageAccessible(Image* image) : QAccessibleWidget(image, QAccessible::Graphic) { }

    Image* image() const { return static_cast<Image*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ImageInterface)
            return static_cast<QAccessibleImageInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString imageDescription() const override { return text(QAccessible::Name); }
    QSize imageSize() const override { return image()->picture_rect().size(); }
    QPoint imagePosition() const override
    {
        return image()->mapToGlobal(image()->picture_rect().topLeft());
    }
};

// A ScrollView: a pane named by its accessible name; inside it the view of its content and the
// scroll bar while one is shown.
class ScrollViewAccessible : public QAccessibleWidget {
public:
    explicit ScrollViewAccessible(ScrollView* view) : QAccessibleWidget(view, QAccessible::Pane) { }

    ScrollView* view() const { return static_cast<ScrollView*>(widget()); }

    int childCount() const override { return int(_parts().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> parts = _parts();
        return index >= 0 && index < parts.size()
                   ? QAccessible::queryAccessibleInterface(parts[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(_parts().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    QList<QWidget*> _parts() const
    {
        QList<QWidget*> parts{view()->viewport()};
        for (QScrollBar* bar : {view()->verticalScrollBar(), view()->horizontalScrollBar()}) {
            if (bar->isVisible())
                parts.append(bar);
        }
        return parts;
    }
};

// A Spinner: a combo box named by its accessible name (the label it stands for), whose value is
// the text it shows, offered as its value and as its text (which is what a screen reader reads
// from a combo box). Qt's own combo box interface names it by its current entry on some systems,
// so a reader would hear the value twice and never the label; and the shown text need not be an
// entry at all. Its one child is the drop-down list, whose entries a reader follows while it is
// open.
class SpinnerAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit SpinnerAccessible(Spinner* spinner) : QAccessibleWidget(spinner, QAccessible::ComboBox)
    { }

    Spinner* spinner() const { return static_cast<Spinner*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return spinner()->text();
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The drop-down list (Qt's list interface names the selector as its parent).
    int childCount() const override { return spinner()->view() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && spinner()->view()
                   ? QAccessible::queryAccessibleInterface(spinner()->view())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && spinner()->view() && child->object() == spinner()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }
    void doAction(const QString& name) override
    {
        if (name == showMenuAction())
            spinner()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }

    // The shown text, read-only: no caret, no selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int start, int end) const override
    {
        return spinner()->text().mid(start, end < 0 ? -1 : end - start);
    }
    int characterCount() const override { return int(spinner()->text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }
};

// A StatusLine: the window's status bar, named by the message it shows.
class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(StatusLine* line)
        : QAccessibleWidget(line, QAccessible::StatusBar)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const StatusLine*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// What a widget announced last, as a notification a reader speaks when it comes into view. It is
// its owner's, but not among the owner's children: it is no part of what the owner shows, and a
// reader going through the owner meets the owner's own text instead.
class NotificationAccessible : public LeafAccessible<QWidget> {
public:
    using LeafAccessible::LeafAccessible;

    void set_message(const QString& message) { _message = message; }

    bool isValid() const override { return owner() != nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? _message : QString();
    }
    QRect rect() const override { return isValid() ? on_screen(owner()->rect()) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }

private:
    QString _message;
};

QAccessibleInterface* widget_interface_factory(const QString& class_name, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (class_name == QLatin1String("toolkit::MarkupLabel"))
        return new MarkupLabelAccessible(static_cast<MarkupLabel*>(object));
    if (class_name == QLatin1String("toolkit::Image"))
        return new ImageAccessible(static_cast<Image*>(object));
    if (class_name == QLatin1String("toolkit::ScrollView"))
        return new ScrollViewAccessible(static_cast<ScrollView*>(object));
    if (class_name == QLatin1String("toolkit::StatusLine"))
        return new StatusLineAccessible(static_cast<StatusLine*>(object));
    if (class_name == QLatin1String("toolkit::Spinner"))
        return new SpinnerAccessible(static_cast<Spinner*>(object));
    return nullptr;
}

}  // namespace

ChildInterfaces::~ChildInterfaces()
{
    for (const QAccessible::Id id : std::as_const(_ids))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* ChildInterfaces::at(int place, const Make& make)
{
    if (place < 0)
        return nullptr;
    while (_ids.size() <= place)
        _ids.append(QAccessible::registerAccessibleInterface(make(int(_ids.size()))));
    return QAccessible::accessibleInterface(_ids.at(place));
}

void install_interface_factory(QAccessible::InterfaceFactory factory)
{
    static QList<QAccessible::InterfaceFactory> installed;
    if (installed.contains(factory))
        return;
    installed.append(factory);
    QAccessible::installFactory(factory);
}

void announce(QWidget* source, const QString& message)
{
    if (message.isEmpty() || !is_accessibility_listened())
        return;
    // Told once the work at hand is done: a focus move that is part of the same action is then
    // told first, and a reader says where the focus went before it says the message (a focus
    // change cuts short what is being said).
    QMetaObject::invokeMethod(
        source,
        [source, message] {
            // One notification a source, made when it first announces and gone with it.
            static QHash<const QWidget*, QAccessible::Id> notifications;
            auto it = notifications.find(source);
            if (it == notifications.end()) {
                it = notifications.insert(source, QAccessible::registerAccessibleInterface(
                                                      new NotificationAccessible(source)));
                QObject::connect(source, &QObject::destroyed, [source] {
                    QAccessible::deleteAccessibleInterface(notifications.take(source));
                });
            }
            auto* notification =
                static_cast<NotificationAccessible*>(QAccessible::accessibleInterface(*it));
            notification->set_message(message);
            QAccessibleEvent event(notification, QAccessible::ObjectShow);
            send_accessibility_event(event);
        },
        Qt::QueuedConnection);
}

void install_widget_accessibility()
{
    install_interface_factory(widget_interface_factory);
}

}  // namespace toolkit
