#include "app/screens/pattern_analysis/pattern_chart.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/screens/cell_format.h"
#include "app/screens/screen_parts.h"

using pattern_analysis::Analysis;
using pattern_analysis::Pattern;

const QColor PatternChart::kBarColor = QColor::fromRgbF(0.33, 0.52, 0.85);
const QColor PatternChart::kMarkerColor = QColor(30, 30, 30);

namespace {

// Room under the plot for the value labels, then the axis title.
constexpr double kBottom = 40;
constexpr double kMarkerHeight = 3;

}  // namespace

QStringList PatternChart::legend_texts()
{
    return {QStringLiteral("観測された割合"), QStringLiteral("公平な抽選の確率")};
}

QString PatternChart::axis_title(Pattern pattern)
{
    switch (pattern) {
    case Pattern::OddCount:
        return QStringLiteral("奇数の個数");
    case Pattern::LowCount:
        return QStringLiteral("小（01〜21）の個数");
    case Pattern::Sum:
        return QStringLiteral("合計値（区間の下限）");
    case Pattern::ConsecutivePairs:
        return QStringLiteral("連番の組数");
    case Pattern::Repeats:
        return QStringLiteral("前回と同じ数字の個数");
    case Pattern::Slides:
        return QStringLiteral("前回の数字の隣（±1）の個数");
    case Pattern::LastDigit:
        return QStringLiteral("末尾が同じ数字の最多個数");
    }
    return {};
}

QString PatternChart::axis_label(const Analysis& analysis, int value)
{
    const QString label = analysis.values[size_t(value)].label;
    switch (analysis.pattern) {
    case Pattern::OddCount:
    case Pattern::LowCount:
        return QString::number(value);
    case Pattern::Sum:
        return label.section(QStringLiteral("〜"), 0, 0);
    case Pattern::ConsecutivePairs:
        return value == 0                                 ? QStringLiteral("0")
               : value + 1 == int(analysis.values.size()) ? QStringLiteral("%1+").arg(value)
                                                          : QString::number(value);
    case Pattern::Repeats:
    case Pattern::Slides:
        return QString::number(value);
    case Pattern::LastDigit:
        return QString::number(value + 1);
    }
    return label;
}

QString PatternChart::bar_text(const Analysis& analysis, int value)
{
    const auto& v = analysis.values[size_t(value)];
    return QStringLiteral("%1: %2（%3 回）、公平な抽選 %4")
        .arg(v.label, percent_text(v.share))
        .arg(v.count)
        .arg(percent_text(v.probability));
}

QString PatternChart::description(const Analysis& analysis)
{
    if (analysis.draws == 0)
        return QStringLiteral("対象の抽選がありません");
    // The values in order of their distance from a fair draw, in standard scores: the two furthest.
    std::vector<const pattern_analysis::ValueStats*> order;
    for (const auto& v : analysis.values) {
        if (!std::isnan(v.z))
            order.push_back(&v);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto* a, const auto* b) { return std::abs(a->z) > std::abs(b->z); });
    QStringList furthest;
    for (size_t i = 0; i < std::min<size_t>(2, order.size()); ++i)
        furthest << QStringLiteral("%1（%2、公平な抽選 %3）")
                        .arg(order[i]->label, percent_text(order[i]->share),
                             percent_text(order[i]->probability));
    return QStringLiteral("%1、対象 %2 回。公平な抽選から最も離れた値: %3。")
        .arg(pattern_analysis::pattern_name(analysis.pattern))
        .arg(analysis.draws)
        .arg(furthest.join(QStringLiteral("、")));
}

PatternChart::PatternChart(QWidget* parent) : BarChart(legend_texts(), kBottom, parent)
{
    setObjectName(QStringLiteral("pattern_chart"));
    setAccessibleName(QStringLiteral("パターンの値ごとの割合のグラフ"));
}

void PatternChart::set_analysis(const Analysis& analysis)
{
    const int old_slot_count = slot_count();
    _analysis = analysis;
    figures_changed(description(_analysis), old_slot_count);
}

int PatternChart::slot_count() const
{
    return _analysis.draws > 0 ? int(_analysis.values.size()) : 0;
}

QString PatternChart::slot_text(int slot) const
{
    return bar_text(_analysis, slot);
}

QRectF PatternChart::slot_rect(int slot) const
{
    return bar_rect(slot).united(marker_rect(slot));
}

void PatternChart::paint_swatch(QPainter& p, int entry, const QRectF& swatch) const
{
    if (entry == 0)
        p.fillRect(swatch, kBarColor);
    else
        p.fillRect(QRectF(swatch.left(), swatch.center().y() - kMarkerHeight / 2, swatch.width(),
                          kMarkerHeight),
                   kMarkerColor);
}

double PatternChart::y_max() const
{
    double top = 0.01;
    for (const auto& v : _analysis.values)
        top = std::max({top, v.share, v.probability});
    return std::min(1.0, top * 1.1);
}

double PatternChart::y_of(double share, const QRectF& plot) const
{
    return plot.bottom() - plot.height() * share / y_max();
}

QRectF PatternChart::bar_rect(int value) const
{
    return bar_rect(value, plot_rect());
}

QRectF PatternChart::marker_rect(int value) const
{
    return marker_rect(value, plot_rect());
}

QRectF PatternChart::bar_rect(int value, const QRectF& plot) const
{
    if (value < 0 || value >= int(_analysis.values.size()))
        return {};
    const double slot = plot.width() / double(_analysis.values.size());
    const double top = y_of(_analysis.values[size_t(value)].share, plot);
    return QRectF(plot.left() + slot * value + slot * 0.2, top, slot * 0.6, plot.bottom() - top);
}

QRectF PatternChart::marker_rect(int value, const QRectF& plot) const
{
    if (value < 0 || value >= int(_analysis.values.size()))
        return {};
    const double slot = plot.width() / double(_analysis.values.size());
    // On whole pixels, so that the marker shows in its own colour rather than blended.
    const double y =
        std::round(y_of(_analysis.values[size_t(value)].probability, plot) - kMarkerHeight / 2);
    return QRectF(std::round(plot.left() + slot * value + slot * 0.08), y, std::round(slot * 0.84),
                  kMarkerHeight);
}

void PatternChart::paint_plot(QPainter& p, const QRectF& plot) const
{
    // Share axis in percent, with light grid lines.
    const double step = screen_parts::tick_step(100 * y_max(), 0.1);
    for (double v = 0; v <= 100 * y_max() + 1e-9; v += step) {
        const double y = y_of(v / 100, plot);
        p.setPen(QColor(225, 225, 225));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(QColor(80, 80, 80));
        p.drawText(QRectF(0, y - 8, kLeft - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1%").arg(v, 0, 'f', step < 1 ? 1 : 0));
    }

    const double slot = plot.width() / double(_analysis.values.size());
    const QFontMetricsF metrics(p.font());
    for (int value = 0; value < int(_analysis.values.size()); ++value)
        p.fillRect(bar_rect(value, plot), kBarColor);
    p.setPen(QColor(120, 120, 120));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    // The markers over the bars and the axis: a chance near nought still shows.
    for (int value = 0; value < int(_analysis.values.size()); ++value) {
        p.fillRect(marker_rect(value, plot), kMarkerColor);
        p.setPen(QColor(60, 60, 60));
        p.drawText(
            QRectF(plot.left() + slot * value - 4, plot.bottom() + 2, slot + 8, metrics.height()),
            Qt::AlignHCenter | Qt::AlignTop, axis_label(_analysis, value));
    }
    p.drawText(
        QRectF(plot.left(), plot.bottom() + 4 + metrics.height(), plot.width(), metrics.height()),
        Qt::AlignHCenter | Qt::AlignTop, axis_title(_analysis.pattern));
}
