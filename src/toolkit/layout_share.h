#pragma once

class QBoxLayout;
class QWidget;

// Layouts given as shares: each widget or gap of a box takes a fraction (0 to 1) of the box's
// length. Every share goes through the same scale, so boxes built from the same shares line up.
namespace toolkit {

// The stretch factor for `share` of a box's length (never 0, which would mean "no stretch").
int share_stretch(double share);

// Adds `widget` to `box` taking `share` of the box's length. The widget's own size hint is ignored
// along the box, which makes the shares exact as long as the box is long enough for its spacing.
void add_share(QBoxLayout* box, QWidget* widget, double share);

// Adds an empty gap taking `share` of the box's length.
void add_share_gap(QBoxLayout* box, double share);

// Lays `container` (which must not have a layout yet) out around `inner`, centred, giving it
// `width_share` of the container's width and `height_share` of its height; `inner` becomes a
// child of `container`.
void centre_in(QWidget* container, QWidget* inner, double width_share, double height_share);

// A new container that centres `inner` as centre_in() does.
QWidget* centred(QWidget* inner, double width_share, double height_share);

}  // namespace toolkit
