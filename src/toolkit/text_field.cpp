#include "toolkit/text_field.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

#include "toolkit/window_keyboard.h"

namespace toolkit {

TextField::TextField(QWidget* parent) : TextField(QString(), parent)
{ }

TextField::TextField(const QString& text, QWidget* parent) : QLineEdit(text, parent)
{
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(this, &QLineEdit::textChanged, this, &TextField::apply_padding);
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

void TextField::set_padding(const QMargins& padding)
{
    _padding = padding;
    apply_padding();
}

void TextField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    apply_padding();
}

void TextField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        apply_padding();
}

void TextField::paintEvent(QPaintEvent* event)
{
    // A new hint only repaints the field: measure it before it is drawn.
    if (placeholderText() != _measured_hint)
        apply_padding();
    QLineEdit::paintEvent(event);
}

void TextField::apply_padding()
{
    // The line (as high as the font) is drawn centred in the frame's inside less the text
    // margins, and clipped to that: the vertical margins may only take what the line leaves free,
    // less what the ink of the text or the hint reaches beyond the line on either side (glyphs
    // with descenders or tall marks overshoot the font's height).
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QFontMetrics metrics = fontMetrics();
    auto overshoot = [&metrics](const QString& shown) {
        if (shown.isEmpty())
            return 0;
        const QRect ink = metrics.boundingRect(shown);  // relative to the baseline
        const int above = -(metrics.ascent() + ink.top());
        const int below = metrics.ascent() + ink.bottom() - (metrics.height() - 1);
        return std::max({0, above, below});
    };
    _measured_hint = placeholderText();
    // Twice the overshoot, the line being centred, and a pixel for the centring's rounding.
    const int line =
        metrics.height() + 1 + 2 * std::max(overshoot(text()), overshoot(_measured_hint));
    const int room = std::max(0, inside.height() - line);
    int top = _padding.top();
    int bottom = _padding.bottom();
    if (top + bottom > room) {
        // Give way evenly, keeping the text centred.
        top = std::min(top, room / 2);
        bottom = std::min(bottom, room - top);
        top = std::min(_padding.top(), room - bottom);
    }
    const QMargins margins(_padding.left(), top, _padding.right(), bottom);
    if (margins != textMargins())
        setTextMargins(margins);
}

}  // namespace toolkit
