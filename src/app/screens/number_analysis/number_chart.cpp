#include "app/screens/number_analysis/number_chart.h"

#include <QPainter>

#include <algorithm>

#include "app/screens/screen_parts.h"
#include "draws/draw_record.h"

const QColor NumberChart::kInsideColor = QColor::fromRgbF(0.33, 0.52, 0.85);
const QColor NumberChart::kOutsideColor = QColor::fromRgbF(0.86, 0.30, 0.25);
const QColor NumberChart::kBandColor = QColor::fromRgbF(0.55, 0.80, 0.55, 0.30);

namespace {

// Room under the plot for the numbers.
constexpr double kBottom = 26;

QPen expected_line_pen()
{
    return QPen(QColor(30, 30, 30), 1.5, Qt::DashLine);
}

QString padded(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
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

NumberChart::NumberChart(QWidget* parent) : BarChart(legend_texts(), kBottom, parent)
{
    setObjectName(QStringLiteral("number_chart"));
    setAccessibleName(QStringLiteral("数字ごとの出現回数のグラフ"));
}

void NumberChart::set_analysis(const number_analysis::Analysis& analysis)
{
    const int old_slot_count = slot_count();
    _analysis = analysis;
    figures_changed(description(_analysis), old_slot_count);
}

int NumberChart::slot_count() const
{
    return _analysis.draws > 0 ? DrawRecord::kHighestNumber : 0;
}

QString NumberChart::slot_text(int slot) const
{
    return bar_text(_analysis, slot + 1);
}

QString NumberChart::slot_description(int slot) const
{
    return _analysis.numbers[size_t(slot)].outside_band ? QStringLiteral("95% の範囲外")
                                                        : QString();
}

QRectF NumberChart::slot_rect(int slot) const
{
    return bar_rect(slot + 1);
}

QStringList NumberChart::legend_texts()
{
    return {QStringLiteral("出現回数"), QStringLiteral("95% 範囲外の出現回数"),
            QStringLiteral("期待値"), QStringLiteral("公平な抽選の 95% 範囲")};
}

void NumberChart::paint_swatch(QPainter& p, int entry, const QRectF& swatch) const
{
    switch (entry) {
    case 0:
        p.fillRect(swatch, kInsideColor);
        break;
    case 1:
        p.fillRect(swatch, kOutsideColor);
        break;
    case 2:
        // A stroke of the dashed line.
        p.setPen(expected_line_pen());
        p.drawLine(QPointF(swatch.left(), swatch.center().y()),
                   QPointF(swatch.right(), swatch.center().y()));
        break;
    default:
        p.fillRect(swatch, kBandColor);
        break;
    }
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

void NumberChart::paint_plot(QPainter& p, const QRectF& plot) const
{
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
}
