#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "toolkit/popup.h"

namespace my_dialogs {

// What every dialog of the package shares: a modal popup holding the dialog's layout, shown over
// the window, closed exactly once, after which the caller's callback runs and the dialog deletes
// itself.
//
// Dialogs are created with new and shown at once; the caller keeps no reference. The dialog keeps
// itself alive until its callback has run (or until the window it is shown over is destroyed).
// Its destructor is not public, so a dialog cannot be put on the stack by mistake.
class PopupDialog : public QObject {
    Q_OBJECT
public:
    // Opens the popup over `window`, or over the application's active window.
    void show(QWidget* window = nullptr);

    toolkit::Popup* view() const { return _view; }
    // True once the dialog has answered.
    bool is_finished() const { return _finished; }

protected:
    // The popup starts empty; the dialog sets its layout as the popup's content.
    PopupDialog(toolkit::SizeHint size_hint, QSizeF size);
    ~PopupDialog() override;

    // Closes the popup, then runs `callback` if there is one, then schedules the dialog's
    // deletion. Does nothing once the dialog has answered.
    void finish(const std::function<void()>& callback);
    // finish() for a callback that takes the dialog's answer: runs `callback` with `answer`.
    template <class Answer>
    void finish_with(const std::function<void(const Answer&)>& callback, const Answer& answer)
    {
        finish([callback, answer] {
            if (callback)
                callback(answer);
        });
    }

    QPointer<toolkit::Popup> _view;

private:
    bool _finished = false;
};

}  // namespace my_dialogs
