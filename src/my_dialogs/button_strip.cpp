#include "my_dialogs/button_strip.h"

#include <QPushButton>

#include <cmath>

namespace my_dialogs {

namespace {

constexpr double kLoneButtonShare = 0.4;
constexpr int kButtonPixelSize = 16;

}  // namespace

ButtonStrip::ButtonStrip(QWidget* parent) : QWidget(parent)
{ }

QPushButton* ButtonStrip::add_button(const QString& text, const QString& id,
                                     std::function<void()> on_release)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(id);
    // Reached by Tab and Shift+Tab and pressed by Space; a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    QFont font;  // only the size is set: the family follows the application's font
    font.setPixelSize(kButtonPixelSize);
    button->setFont(font);
    connect(button, &QPushButton::clicked, this, [action = std::move(on_release)] {
        if (action)
            action();
    });
    _buttons.push_back(button);
    place_buttons();
    return button;
}

void ButtonStrip::resizeEvent(QResizeEvent*)
{
    place_buttons();
}

void ButtonStrip::place_buttons()
{
    const int count = int(_buttons.size());
    const int top = height() - kButtonHeight;
    if (count == 1) {
        const int w = int(std::lround(width() * kLoneButtonShare));
        _buttons.front()->setGeometry((width() - w) / 2, top, w, kButtonHeight);
        return;
    }
    if (count < 2)
        return;
    // Equal widths; the first on the left edge and the last on the right one, the rest evenly
    // between, so a pixel left over by the division goes into a gap rather than off the edge.
    const int w = std::max(0, (width() - kButtonSpacing * (count - 1)) / count);
    for (int i = 0; i < count; ++i) {
        const int left = int(std::lround(double(width() - w) * i / (count - 1)));
        _buttons[i]->setGeometry(left, top, w, kButtonHeight);
    }
}

}  // namespace my_dialogs
