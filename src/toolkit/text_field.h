#pragma once

#include <QLineEdit>

class QMenu;

namespace toolkit {

// The single-line text field of screens and dialogs.
//
// - Enter (Return or the keypad's Enter) emits validate() and leaves the focus where it is.
// - Tab and Backtab move the focus; a tab character is never typed.
// - Escape gives the focus up.
// - Gaining the focus takes the window keyboard (the previous holder is told); losing it, or having
//   the keyboard taken by another receiver, gives both up. focus_changed() reports each change.
// - The context menu offers "切り取り", "コピー" and "貼り付け" (named cut, copy and paste), each
//   enabled only when it can act.
// - Padding is the room kept free between the frame and the text. The vertical padding gives way
//   where the field is too low for it and a full line of text (ascenders and descenders) at once:
//   the text is never clipped, it stays centred.
class TextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);
    explicit TextField(const QString& text, QWidget* parent = nullptr);

    // The context menu while it is shown (for instance to drive it from code), else null.
    QMenu* context_menu() const { return _menu; }

    // The padding asked for, in dp, and the one in effect at the field's current height and font.
    void set_padding(const QMargins& padding);
    QMargins padding() const { return _padding; }
    QMargins effective_padding() const { return textMargins(); }

signals:
    void validate();
    void focus_changed(bool focused);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void apply_padding();

    QMenu* _menu = nullptr;
    QMargins _padding;
    QString _measured_hint;  // the hint the padding was last fitted to
    bool _focused = false;
};

}  // namespace toolkit
