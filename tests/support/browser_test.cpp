/*
 * Turns an entry's name into mouse events on the browser's window: wait until the entry is listed,
 * scroll its row into view, then click the centre of its rectangle. A double click goes through
 * the whole single-click path first, so it relies on that call for both the waiting and the
 * scrolling.
 */
#include "support/browser_test.h"

#include <QListView>
#include <QTest>
#include <QWindow>

#include "my_dialogs/file_browser.h"

namespace browser_test {

namespace {

// Where the entry `name` shows, in its window's coordinates.
QPoint entry_point(my_dialogs::FileBrowser* browser, const QString& name)
{
    QListView* view = browser->current_view();
    const QRect rect = view->visualRect(browser->entry_index(name));
    // visualRect() answers in viewport coordinates, so the mapping starts from the viewport;
    // starting from the view would miss any frame around it.
    return view->viewport()->mapTo(view->window(), rect.center());
}

}  // namespace

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

void wait_listed(my_dialogs::FileBrowser* browser, const QString& name)
{
    QTRY_VERIFY(browser->entry_names().contains(name)
                && browser->entry_names().first() == QStringLiteral(".."));
}

void click_entry(my_dialogs::FileBrowser* browser, const QString& name,
                 Qt::KeyboardModifiers modifiers)
{
    wait_listed(browser, name);
    QListView* view = browser->current_view();
    const QModelIndex index = browser->entry_index(name);
    view->scrollTo(index);
    QTRY_VERIFY(!view->visualRect(index).isEmpty());
    QTest::mouseClick(browser->window()->windowHandle(), Qt::LeftButton, modifiers,
                      entry_point(browser, name));
}

void double_click_entry(my_dialogs::FileBrowser* browser, const QString& name)
{
    click_entry(browser, name);
    QTest::mouseDClick(browser->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                       entry_point(browser, name));
}

}  // namespace browser_test
