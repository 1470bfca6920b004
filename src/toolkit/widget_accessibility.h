#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace toolkit {

// Makes the toolkit's own widgets readable by assistive technology (screen readers):
// - an Image is a graphic, named by its accessible name;
// - a MarkupLabel is text a reader can go through by character, word and line, with each
//   reference of its markup a link child that a reader finds, reads and activates (activating
//   one reports it as a click on it would);
// - a ScrollView is a pane named by its accessible name, holding its content and its bar;
// - a Spinner is a combo box named by its accessible name, with the shown text as its value.
//
// Installs the interface factory once; the widgets call it from their constructors, so it is in
// place before anything asks for their interfaces.
void install_widget_accessibility();

// Installs `factory` with Qt once, however often it is called: widget families call it from their
// constructors, which run many times. GUI thread only.
void install_interface_factory(QAccessible::InterfaceFactory factory);

// The interfaces of an accessible's children that are not objects of their own (a link in a
// text, a bar of a chart, an entry of a list), by place: each made when first asked for and kept
// until the cache goes. A child named by its place reads what is at that place when asked, so
// the cache never needs refreshing.
class ChildInterfaces {
public:
    using Make = std::function<QAccessibleInterface*(int place)>;

    ChildInterfaces() = default;
    ~ChildInterfaces();
    ChildInterfaces(const ChildInterfaces&) = delete;
    ChildInterfaces& operator=(const ChildInterfaces&) = delete;

    // The child at `place` (0 or more), made by `make` the first time.
    QAccessibleInterface* at(int place, const Make& make);

private:
    QList<QAccessible::Id> _ids;
};

// A leaf child of a widget's interface that has no object of its own (a link in a text, a bar of a
// chart, an entry of a list, a cell of a grid): its parent is its owner's interface, it has no
// children and takes no text. It holds its owner weakly; subclasses report it invalid once the
// owner is gone. Its state is, unless a subclass says more, invalid while it is not valid and
// invisible while its owner is hidden.
template <typename Owner>
class LeafAccessible : public QAccessibleInterface {
public:
    explicit LeafAccessible(Owner* owner) : _owner(owner) { }

    Owner* owner() const { return _owner; }

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return _owner ? _owner->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return _owner ? QAccessible::queryAccessibleInterface(_owner) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override { }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!_owner || !this->isValid())
            state.invalid = true;
        else if (!_owner->isVisible())
            state.invisible = true;
        return state;
    }

protected:
    // `local`, in the owner's coordinates, on the screen.
    QRect on_screen(const QRect& local) const
    {
        return _owner ? local.translated(_owner->mapToGlobal(QPoint(0, 0))) : QRect();
    }

private:
    QPointer<Owner> _owner;
};

// A leaf that a reader activates with the press action, which runs press() while the leaf is
// valid.
template <typename Owner>
class PressableLeafAccessible : public LeafAccessible<Owner>, public QAccessibleActionInterface {
public:
    using LeafAccessible<Owner>::LeafAccessible;

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override
    {
        return this->isValid() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && this->isValid())
            press();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    virtual void press() = 0;
};

// The interface of a widget whose children are leaves of type `Leaf` (a LeafAccessible<Widget>
// made from the widget and a place, answering place()), one per place from 0 to childCount() - 1,
// which the subclass gives. Leaves are made when first asked for and kept while this interface
// lives; a leaf counts as a child while it is valid and belongs to this widget.
template <typename Widget, typename Leaf>
class LeafListAccessible : public QAccessibleWidget {
public:
    LeafListAccessible(Widget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) { }

    Widget* owner() const { return static_cast<Widget*>(widget()); }

    QAccessibleInterface* child(int place) const override
    {
        if (place < 0 || place >= childCount())
            return nullptr;
        return _leaves.at(place, [this](int at) { return new Leaf(owner(), at); });
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* leaf = dynamic_cast<const Leaf*>(child);
        return leaf && leaf->owner() == owner() && leaf->isValid() ? leaf->place() : -1;
    }
    // The first leaf whose rectangle holds the point (on the screen).
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int place = 0; place < childCount(); ++place) {
            QAccessibleInterface* leaf = child(place);
            if (leaf && leaf->rect().contains(x, y))
                return leaf;
        }
        return nullptr;
    }

private:
    mutable ChildInterfaces _leaves;
};

}  // namespace toolkit
