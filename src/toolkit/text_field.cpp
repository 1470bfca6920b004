#include "toolkit/text_field.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

#include "toolkit/window_keyboard.h"

namespace toolkit {

TextField::TextField(QWidget* parent) : TextField(QString(), parent)
{ }

TextField::TextField(const QString& text, QWidget* parent) : QLineEdit(text, parent)
{
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void TextField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        emit validate();
        return;
    case Qt::Key_Escape:
        event->accept();
        clearFocus();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void TextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (_focused)
        return;
    _focused = true;
    QPointer<TextField> self(this);
    WindowKeyboard::request(this, [self] {
        if (self)
            self->clearFocus();
    });
    emit focus_changed(true);
}

void TextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Opening the context menu moves the focus to the menu for a moment; the field keeps it
    // as far as everyone else is concerned.
    if (event->reason() == Qt::PopupFocusReason && _menu)
        return;
    if (!_focused)
        return;
    _focused = false;
    WindowKeyboard::instance()->release(this);
    emit focus_changed(false);
}

void TextField::contextMenuEvent(QContextMenuEvent* event)
{
    delete _menu;
    _menu = new QMenu(this);
    _menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !isReadOnly() && isEnabled();
    const bool selected = hasSelectedText() && echoMode() == QLineEdit::Normal;

    QAction* cut_action = _menu->addAction(QStringLiteral("切り取り"), this, &QLineEdit::cut);
    cut_action->setObjectName(QStringLiteral("cut"));
    cut_action->setEnabled(editable && selected);
    QAction* copy_action = _menu->addAction(QStringLiteral("コピー"), this, &QLineEdit::copy);
    copy_action->setObjectName(QStringLiteral("copy"));
    copy_action->setEnabled(selected);
    QAction* paste_action = _menu->addAction(QStringLiteral("貼り付け"), this, &QLineEdit::paste);
    paste_action->setObjectName(QStringLiteral("paste"));
    paste_action->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());

    connect(_menu, &QObject::destroyed, this, [this] { _menu = nullptr; });
    _menu->popup(event->globalPos());
    event->accept();
}

}  // namespace toolkit
