#include "app/screens/pattern_analysis/pattern_chart.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "app/screens/cell_format.h"
#include "app/screens/screen_parts.h"
#include "toolkit/accessibility.h"
#include "toolkit/widget_accessibility.h"

using pattern_analysis::Analysis;
using pattern_analysis::Pattern;

const QColor PatternChart::kBarColor = QColor::fromRgbF(0.33, 0.52, 0.85);
const QColor PatternChart::kMarkerColor = QColor(30, 30, 30);

namespace {

// Room for the axis labels around the plot; below it the value labels, then the axis title.
constexpr double kLeft = 44;
constexpr double kRight = 12;
constexpr double kTop = 12;
constexpr double kBottom = 40;

constexpr double kSwatch = 12;
constexpr double kSwatchGap = 4;
constexpr double kEntryGap = 14;
constexpr double kLegendPadding = 6;
constexpr double kMarkerHeight = 3;

// One value of the chart as a reader meets it: its label, observed share and count and a fair
// draw's chance, as the pointer's tip shows them. Named by its place, it reads the chart's figures
// afresh on every request.
class ValueAccessible : public toolkit::LeafAccessible<PatternChart> {
public:
    ValueAccessible(PatternChart* chart, int place) : LeafAccessible(chart), _value(place) { }

    PatternChart* chart() const { return owner(); }
    int place() const { return _value; }

    bool isValid() const override
    {
        return chart() && chart()->analysis().draws > 0 && _value >= 0
               && _value < int(chart()->analysis().values.size());
    }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        return PatternChart::bar_text(chart()->analysis(), _value);
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        return on_screen(
            chart()->bar_rect(_value).united(chart()->marker_rect(_value)).toAlignedRect());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            state.invalid = true;
        else if (!chart()->isVisible())
            state.invisible = true;
        return state;
    }

private:
    const int _value;
};

class ChartAccessible : public toolkit::LeafListAccessible<PatternChart, ValueAccessible> {
public:
    explicit ChartAccessible(PatternChart* chart)
        : LeafListAccessible(chart, QAccessible::Chart) { }

    int childCount() const override
    {
        const Analysis& a = owner()->analysis();
        return a.draws > 0 ? int(a.values.size()) : 0;
    }
};

QAccessibleInterface* chart_interface_factory(const QString& class_name, QObject* object)
{
    if (class_name == QLatin1String("PatternChart") && object && object->isWidgetType())
        return new ChartAccessible(static_cast<PatternChart*>(object));
    return nullptr;
}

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

PatternChart::PatternChart(QWidget* parent) : QWidget(parent)
{
    toolkit::install_interface_factory(chart_interface_factory);
    setObjectName(QStringLiteral("pattern_chart"));
    setMouseTracking(true);
    setMinimumHeight(120);
    setAccessibleName(QStringLiteral("パターンの値ごとの割合のグラフ"));
}

void PatternChart::set_analysis(const Analysis& analysis)
{
    const int had = _analysis.draws > 0 ? int(_analysis.values.size()) : 0;
    _analysis = analysis;
    setAccessibleDescription(description(_analysis));
    // The bars read the new figures by themselves; readers are told when bars come or go.
    if (had != (_analysis.draws > 0 ? int(_analysis.values.size()) : 0)) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        toolkit::send_accessibility_event(event);
    }
    set_hover(-1, {});
    update();
}

qreal PatternChart::paint_legend(QPainter* p, qreal width) const
{
    const QFontMetricsF metrics(screen_parts::small_font(font()));
    const qreal line_height = std::max(kSwatch, metrics.height());
    const QStringList texts = legend_texts();
    qreal x = kLeft;
    qreal y = kLegendPadding;
    for (int i = 0; i < texts.size(); ++i) {
        const qreal entry = kSwatch + kSwatchGap + metrics.horizontalAdvance(texts[i]);
        if (x > kLeft && x + entry > width - kRight) {
            x = kLeft;
            y += line_height + kLegendPadding / 2;
        }
        if (p) {
            const QRectF swatch(x, y + (line_height - kSwatch) / 2, kSwatch, kSwatch);
            if (i == 0)
                p->fillRect(swatch, kBarColor);
            else
                p->fillRect(QRectF(swatch.left(), swatch.center().y() - kMarkerHeight / 2,
                                   swatch.width(), kMarkerHeight),
                            kMarkerColor);
            p->setPen(QColor(60, 60, 60));
            p->drawText(QRectF(swatch.right() + kSwatchGap, y, entry, line_height),
                        Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
        }
        x += entry + kEntryGap;
    }
    return y + line_height + kLegendPadding;
}

QRectF PatternChart::plot_rect(QSizeF size) const
{
    const qreal top = paint_legend(nullptr, size.width()) + kTop / 2;
    return QRectF(kLeft, top, std::max(1.0, size.width() - kLeft - kRight),
                  std::max(1.0, size.height() - top - kBottom));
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
    return bar_rect(value, plot_rect(size()));
}

QRectF PatternChart::marker_rect(int value) const
{
    return marker_rect(value, plot_rect(size()));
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

void PatternChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint_chart(p, size());
}

void PatternChart::paint_chart(QPainter& p, QSizeF size) const
{
    if (!screen_parts::begin_chart(p, size, font(), _analysis.draws > 0))
        return;
    const QRectF plot = plot_rect(size);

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

    paint_legend(&p, size.width());
}

QImage PatternChart::picture(const QString& title, const QString& footnote, qreal scale) const
{
    return screen_parts::chart_picture(this, title, footnote, scale,
                                       [this](QPainter& p, QSizeF size) { paint_chart(p, size); });
}

void PatternChart::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    const QRectF plot = plot_rect(size());
    int value = -1;
    if (_analysis.draws > 0 && plot.contains(pos)) {
        const int count = int(_analysis.values.size());
        value = std::clamp(int((pos.x() - plot.left()) / (plot.width() / count)), 0, count - 1);
    }
    set_hover(value, event->globalPosition().toPoint());
}

void PatternChart::leaveEvent(QEvent*)
{
    set_hover(-1, {});
}

void PatternChart::set_hover(int value, const QPoint& global_pos)
{
    const QString text = value < 0 ? QString() : bar_text(_analysis, value);
    if (text == _hover_text)
        return;
    _hover_text = text;
    setToolTip(text);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(global_pos, text, this);
    emit hover_text_changed(text);
}
