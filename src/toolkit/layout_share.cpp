#include "toolkit/layout_share.h"

#include <QBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace toolkit {

int share_stretch(double share)
{
    // Ten thousand steps keep shares such as 0.035 and 1/3 exact to a hundredth of a percent.
    return std::max(1, int(std::lround(share * 10000.0)));
}

void add_share(QBoxLayout* box, QWidget* widget, double share)
{
    QSizePolicy policy = widget->sizePolicy();
    if (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft)
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
    else
        policy.setVerticalPolicy(QSizePolicy::Ignored);
    widget->setSizePolicy(policy);
    box->addWidget(widget, share_stretch(share));
}

void add_share_gap(QBoxLayout* box, double share)
{
    box->addStretch(share_stretch(share));
}

namespace {

// Puts `inner` in the middle of `box` with `share` of its length and equal gaps around it.
void add_centred(QBoxLayout* box, QWidget* inner, double share)
{
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    if (share < 1.0)
        add_share_gap(box, (1.0 - share) / 2);
    add_share(box, inner, share);
    if (share < 1.0)
        add_share_gap(box, (1.0 - share) / 2);
}

}  // namespace

QWidget* centred(QWidget* inner, double width_share, double height_share)
{
    auto* column = new QWidget;
    add_centred(new QVBoxLayout(column), inner, height_share);
    auto* container = new QWidget;
    add_centred(new QHBoxLayout(container), column, width_share);
    return container;
}

}  // namespace toolkit
