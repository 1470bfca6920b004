#pragma once

class QBoxLayout;
class QWidget;

// Layouts given as shares: each widget or gap of a box takes a fraction (0 to 1) of the box's
// length. Every share goes through the same scale, so boxes built from the same shares line up.
namespace toolkit {

// Takes `box`'s margins away and puts `spacing` between its items: the boxes of screens, grids
// and dialogs place their parts edge to edge and leave gaps only where they ask for them.
void set_flush(QBoxLayout* box, int spacing = 0);

// A new box of type `Box` (QHBoxLayout or QVBoxLayout) on `parent` (none when null), flush as
// set_flush() makes it.
template <class Box>
Box* flush_box(QWidget* parent = nullptr, int spacing = 0)
{
    auto* box = new Box(parent);
    set_flush(box, spacing);
    return box;
}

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
