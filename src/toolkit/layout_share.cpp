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

void set_flush(QBoxLayout* box, int spacing)
{
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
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

void centre_in(QWidget* container, QWidget* inner, double width_share, double height_share)
{
    auto* down = flush_box<QVBoxLayout>(container);
    auto* across = new QHBoxLayout;
    across->setSpacing(0);
    // The inner widget's own height hint is ignored too, so that both shares are exact.
    QSizePolicy policy = inner->sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Ignored);
    inner->setSizePolicy(policy);
    if (height_share < 1.0)
        add_share_gap(down, (1.0 - height_share) / 2);
    down->addLayout(across, share_stretch(height_share));
    if (height_share < 1.0)
        add_share_gap(down, (1.0 - height_share) / 2);
    if (width_share < 1.0)
        add_share_gap(across, (1.0 - width_share) / 2);
    add_share(across, inner, width_share);
    if (width_share < 1.0)
        add_share_gap(across, (1.0 - width_share) / 2);
}

QWidget* centred(QWidget* inner, double width_share, double height_share)
{
    auto* container = new QWidget;
    centre_in(container, inner, width_share, height_share);
    return container;
}

}  // namespace toolkit
