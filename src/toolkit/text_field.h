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
class TextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);
    explicit TextField(const QString& text, QWidget* parent = nullptr);

    // The context menu while it is shown (for instance to drive it from code), else null.
    QMenu* context_menu() const { return _menu; }

signals:
    void validate();
    void focus_changed(bool focused);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QMenu* _menu = nullptr;
    bool _focused = false;
};

}  // namespace toolkit
