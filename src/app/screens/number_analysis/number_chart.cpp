#include "app/screens/number_analysis/number_chart.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "app/screens/screen_parts.h"
#include "draws/draw_record.h"
#include "toolkit/accessibility.h"
#include "toolkit/widget_accessibility.h"

const QColor NumberChart::kInsideColor = QColor::fromRgbF(0.33, 0.52, 0.85);
const QColor NumberChart::kOutsideColor = QColor::fromRgbF(0.86, 0.30, 0.25);
const QColor NumberChart::kBandColor = QColor::fromRgbF(0.55, 0.80, 0.55, 0.30);

namespace {

// Room for the axis labels around the plot. Above the plot the legend comes first, then half of
// kTop, enough for the top tick label.
constexpr double kLeft = 44;
constexpr double kRight = 12;
constexpr double kTop = 12;
constexpr double kBottom = 26;

// The legend: a swatch (or a stroke of the dashed line) before each text.
constexpr double kSwatch = 12;
constexpr double kSwatchGap = 4;
constexpr double kEntryGap = 14;
constexpr double kLegendPadding = 6;

QPen expected_line_pen()
{
    return QPen(QColor(30, 30, 30), 1.5, Qt::DashLine);
}

QString padded(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// One bar of the chart as a reader meets it: its number and count, as the pointer's tip shows
// them, and whether it lies outside the fair band (drawn in red). Named by its number, it reads
// the chart's figures afresh on every request.
class BarAccessible : public toolkit::LeafAccessible<NumberChart> {
public:
    // The bar at `place` shows the number place + 1.
    BarAccessible(NumberChart* chart, int place) : LeafAccessible(chart), _number(place + 1) { }

    NumberChart* chart() const { return owner(); }
    int place() const { return _number - 1; }

    bool isValid() const override
    {
        return chart() && chart()->analysis().draws > 0 && _number >= 1
               && _number <= DrawRecord::kHighestNumber;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return NumberChart::bar_text(chart()->analysis(), _number);
        if (t == QAccessible::Description && _stats().outside_band)
            return QStringLiteral("95% の範囲外");
        return {};
    }
    QRect rect() const override
    {
        return isValid() ? on_screen(chart()->bar_rect(_number).toAlignedRect()) : QRect();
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
    const number_analysis::NumberStats& _stats() const
    {
        return chart()->analysis().numbers[size_t(_number - 1)];
    }

    const int _number;
};

// The chart: named by its accessible name, described by what it shows, with a bar per number
// while it shows draws.
class ChartAccessible : public toolkit::LeafListAccessible<NumberChart, BarAccessible> {
public:
    explicit ChartAccessible(NumberChart* chart) : LeafListAccessible(chart, QAccessible::Chart) { }

    NumberChart* chart() const { return owner(); }

    int childCount() const override
    {
        return chart()->analysis().draws > 0 ? DrawRecord::kHighestNumber : 0;
    }
};

QAccessibleInterface* chart_interface_factory(const QString& class_name, QObject* object)
{
    if (class_name == QLatin1String("NumberChart") && object && object->isWidgetType())
        return new ChartAccessible(static_cast<NumberChart*>(object));
    return nullptr;
}

}  // namespace

QString NumberChart::bar_text(const number_analysis::Analysis& analysis, int number)
{
    return QStringLiteral("%1: %2 回")
        .arg(padded(number))
        .arg(analysis.numbers[size_t(number - 1)].count);
}

QString NumberChart::description(const number_analysis::Analysis& analysis)
{
    if (analysis.draws == 0)
        return QStringLiteral("対象の抽選がありません");
    QStringList outside;
    for (const auto& s : analysis.numbers) {
        if (s.outside_band)
            outside << QStringLiteral("%1（%2 回）").arg(padded(s.number)).arg(s.count);
    }
    return QStringLiteral("対象 %1 回、期待値 %2 回、95% の範囲 %3〜%4 回。%5")
        .arg(analysis.draws)
        .arg(analysis.expected, 0, 'f', 1)
        .arg(analysis.band_low)
        .arg(analysis.band_high)
        .arg(outside.isEmpty()
                 ? QStringLiteral("範囲外の数字はありません。")
                 : QStringLiteral("範囲外の数字: %1。").arg(outside.join(QStringLiteral("、"))));
}

NumberChart::NumberChart(QWidget* parent) : QWidget(parent)
{
    toolkit::install_interface_factory(chart_interface_factory);
    setObjectName(QStringLiteral("number_chart"));
    setMouseTracking(true);
    setMinimumHeight(120);
    setAccessibleName(QStringLiteral("数字ごとの出現回数のグラフ"));
}

void NumberChart::set_analysis(const number_analysis::Analysis& analysis)
{
    const bool had_bars = _analysis.draws > 0;
    _analysis = analysis;
    setAccessibleDescription(description(_analysis));
    // The bars read the new figures by themselves; readers are told when bars come or go.
    if (had_bars != (_analysis.draws > 0)) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        toolkit::send_accessibility_event(event);
    }
    set_hover(0, {});
    update();
}

QStringList NumberChart::legend_texts()
{
    return {QStringLiteral("出現回数"), QStringLiteral("95% 範囲外の出現回数"),
            QStringLiteral("期待値"), QStringLiteral("公平な抽選の 95% 範囲")};
}

qreal NumberChart::paint_legend(QPainter* p, qreal width) const
{
    const QFontMetricsF metrics(screen_parts::small_font(font()));
    const qreal line_height = std::max(kSwatch, metrics.height());
    const QStringList texts = legend_texts();
    // Entries run left to right from the plot's left edge and wrap where the width ends.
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
            switch (i) {
            case 0:
                p->fillRect(swatch, kInsideColor);
                break;
            case 1:
                p->fillRect(swatch, kOutsideColor);
                break;
            case 2:
                p->setPen(expected_line_pen());
                p->drawLine(QPointF(swatch.left(), swatch.center().y()),
                            QPointF(swatch.right(), swatch.center().y()));
                break;
            default:
                p->fillRect(swatch, kBandColor);
                break;
            }
            p->setPen(QColor(60, 60, 60));
            p->drawText(QRectF(swatch.right() + kSwatchGap, y, entry, line_height),
                        Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
        }
        x += entry + kEntryGap;
    }
    return y + line_height + kLegendPadding;
}

QRectF NumberChart::plot_rect(QSizeF size) const
{
    const qreal top = paint_legend(nullptr, size.width()) + kTop / 2;
    return QRectF(kLeft, top, std::max(1.0, size.width() - kLeft - kRight),
                  std::max(1.0, size.height() - top - kBottom));
}

double NumberChart::y_max() const
{
    int top = _analysis.band_high;
    for (const auto& s : _analysis.numbers)
        top = std::max(top, s.count);
    return std::max(1.0, top * 1.08);
}

double NumberChart::y_of(double value, const QRectF& plot) const
{
    return plot.bottom() - plot.height() * value / y_max();
}

QRectF NumberChart::bar_rect(int number) const
{
    return bar_rect(number, plot_rect());
}

QRectF NumberChart::bar_rect(int number, const QRectF& plot) const
{
    if (number < 1 || number > DrawRecord::kHighestNumber)
        return {};
    const double slot = plot.width() / DrawRecord::kHighestNumber;
    const double x = plot.left() + slot * (number - 1) + slot * 0.15;
    const double top = y_of(_analysis.numbers[size_t(number - 1)].count, plot);
    return QRectF(x, top, slot * 0.7, plot.bottom() - top);
}

void NumberChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint_chart(p, size());
}

void NumberChart::paint_chart(QPainter& p, QSizeF size) const
{
    if (!screen_parts::begin_chart(p, size, font(), _analysis.draws > 0))
        return;
    const QRectF plot = plot_rect(size);

    // Count axis with light grid lines.
    const double step = screen_parts::tick_step(y_max(), 1.0);
    for (double v = 0; v <= y_max(); v += step) {
        const double y = y_of(v, plot);
        p.setPen(QColor(225, 225, 225));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(QColor(80, 80, 80));
        p.drawText(QRectF(0, y - 8, kLeft - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(v, 'f', 0));
    }

    // The fair band and the expected count.
    const QRectF band(QPointF(plot.left(), y_of(_analysis.band_high, plot)),
                      QPointF(plot.right(), y_of(_analysis.band_low, plot)));
    p.fillRect(band, kBandColor);

    const double slot = plot.width() / DrawRecord::kHighestNumber;
    for (int number = 1; number <= DrawRecord::kHighestNumber; ++number) {
        const auto& s = _analysis.numbers[size_t(number - 1)];
        p.fillRect(bar_rect(number, plot), s.outside_band ? kOutsideColor : kInsideColor);
        // Every number when there is room for it, else every fifth and the first.
        if (slot >= 16 || number == 1 || number % 5 == 0) {
            p.setPen(QColor(60, 60, 60));
            p.drawText(QRectF(plot.left() + slot * (number - 1) - 6, plot.bottom() + 2, slot + 12,
                              kBottom - 4),
                       Qt::AlignHCenter | Qt::AlignTop, padded(number));
        }
    }

    p.setPen(expected_line_pen());
    const double ey = y_of(_analysis.expected, plot);
    p.drawLine(QPointF(plot.left(), ey), QPointF(plot.right(), ey));

    p.setPen(QColor(120, 120, 120));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());

    paint_legend(&p, size.width());
}

QImage NumberChart::picture(const QString& title, const QString& footnote, qreal scale) const
{
    return screen_parts::chart_picture(this, title, footnote, scale,
                                       [this](QPainter& p, QSizeF size) { paint_chart(p, size); });
}

void NumberChart::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    const QRectF plot = plot_rect();
    int number = 0;
    if (_analysis.draws > 0 && plot.contains(pos)) {
        const int slot = int((pos.x() - plot.left()) / (plot.width() / DrawRecord::kHighestNumber));
        number = std::clamp(slot + 1, 1, DrawRecord::kHighestNumber);
    }
    set_hover(number, event->globalPosition().toPoint());
}

void NumberChart::leaveEvent(QEvent*)
{
    set_hover(0, {});
}

void NumberChart::set_hover(int number, const QPoint& global_pos)
{
    const QString text = number == 0 ? QString() : bar_text(_analysis, number);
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
