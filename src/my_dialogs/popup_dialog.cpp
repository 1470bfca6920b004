#include "my_dialogs/popup_dialog.h"

#include <QWidget>

namespace my_dialogs {

PopupDialog::PopupDialog(toolkit::SizeHint size_hint, QSizeF size)
    : _view(new toolkit::Popup(nullptr, size_hint, size))
{ }

PopupDialog::~PopupDialog()
{
    delete _view;
}

void PopupDialog::show(QWidget* window)
{
    if (_finished || !_view)
        return;
    if (!_view->open(window)) {
        qWarning("my_dialogs: there is no window to show the dialog over");
        _finished = true;
        deleteLater();
        return;
    }
    // The window now owns the dialog too, so one left unanswered goes with the window.
    setParent(_view->parentWidget());
}

void PopupDialog::finish(const std::function<void()>& callback)
{
    if (_finished)
        return;
    _finished = true;
    if (_view)
        _view->dismiss();
    // The callback is copied: it may show another dialog or otherwise run code that outlives
    // this call, and the dialog is deleted only once control is back in the event loop.
    if (const std::function<void()> run = callback)
        run();
    deleteLater();
}

}  // namespace my_dialogs
