#pragma once

#include <QAccessible>
#include <QList>

#include <functional>

namespace toolkit {

// Makes the toolkit's own widgets readable by assistive technology (screen readers):
// - an Image is a graphic, named by its accessible name;
// - a MarkupLabel is text a reader can go through by character, word and line, with each
//   reference of its markup a link child that a reader finds, reads and activates (activating
//   one reports it as a click on it would);
// - a ScrollView is a pane named by its accessible name, holding its content and its bar.
//
// Installs the interface factory once; the widgets call it from their constructors, so it is in
// place before anything asks for their interfaces.
void install_widget_accessibility();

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

}  // namespace toolkit
