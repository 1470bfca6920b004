#pragma once

class QWidget;

namespace toolkit {

// From now on keeps `widget`'s font size, in pixels, at its width divided by `divisor` (at least
// one pixel), so that its text grows and shrinks with it.
void font_follows_width(QWidget* widget, double divisor);

// The font pixel size that font_follows_width gives a widget `width` pixels wide.
int font_size_for_width(int width, double divisor);

}  // namespace toolkit
