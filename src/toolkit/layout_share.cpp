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

}  // namespace toolkit
