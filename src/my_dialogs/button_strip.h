#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QPushButton;

namespace my_dialogs {

// The strip of buttons at the foot of a dialog's box. The buttons are 48 dp high and stand on the
// strip's bottom edge, leaving its upper part free. A lone button takes 40 % of the strip's width,
// centred; two or more share the width equally, 20 dp apart, the first added on the left. The
// buttons take no keyboard focus (the dialogs answer keys through the window keyboard) and act
// when released.
class ButtonStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonHeight = 48;
    static constexpr int kButtonSpacing = 20;

    explicit ButtonStrip(QWidget* parent = nullptr);

    // Adds a button with the caption `text` and the object name `id`; releasing it runs
    // `on_release`.
    QPushButton* add_button(const QString& text, const QString& id,
                            std::function<void()> on_release);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place_buttons();

    std::vector<QPushButton*> _buttons;
};

}  // namespace my_dialogs
