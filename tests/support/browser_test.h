#pragma once

// Driving the file dialog's browser as a user does: waiting for its sorted listing, clicking and
// double-clicking its entries through the window.

#include <QString>
#include <QStringList>

namespace my_dialogs {
class FileBrowser;
}

namespace browser_test {

// The names in sorted order, to compare listings whatever order the model keeps.
QStringList sorted(QStringList names);

// Waits until `name` is listed and the model has sorted the listing: it sorts a folder shortly
// after listing it, the parent entry first, and rows keep their places from then on.
void wait_listed(my_dialogs::FileBrowser* browser, const QString& name);

// Clicks (with `modifiers` held) or double-clicks the entry `name` of the shown view.
void click_entry(my_dialogs::FileBrowser* browser, const QString& name,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void double_click_entry(my_dialogs::FileBrowser* browser, const QString& name);

}  // namespace browser_test
