#pragma once

#include <QStringList>

#include "app/screens/bar_chart.h"
#include "draws/number_analysis.h"

// A bar chart of the 43 numbers' counts, drawn with QPainter: the expected count of a fair draw as
// a dashed line over the shaded band where 95 % of a fair draw's counts fall, bars inside the band
// in blue and bars outside it in red, with a legend above that names all four. Resting the pointer
// on a bar shows its number and count.
class NumberChart : public BarChart {
    Q_OBJECT
public:
    explicit NumberChart(QWidget* parent = nullptr);

    void set_analysis(const number_analysis::Analysis& analysis);
    const number_analysis::Analysis& analysis() const { return _analysis; }

    // The bar of `number` (1..43) in widget coordinates, as drawn at the current size.
    QRectF bar_rect(int number) const;

    // A slot per number, the bar of number slot + 1; its text "{nn}: {count} 回", and "95%
    // の範囲外" for a screen reader where it lies outside the band.
    int slot_count() const override;
    QString slot_text(int slot) const override;
    QString slot_description(int slot) const override;
    QRectF slot_rect(int slot) const override;

    // The legend's entries, left to right: the bars inside and outside the band, the expected
    // count and the band.
    static QStringList legend_texts();

    // "{nn}: {count} 回" for the bar of `number` (1..43): the pointer's tip, and what a screen
    // reader reads for the bar.
    static QString bar_text(const number_analysis::Analysis& analysis, int number);
    // What the chart shows, for a screen reader: the draws counted, the expected count, the fair
    // band and the numbers outside it with their counts.
    static QString description(const number_analysis::Analysis& analysis);

    static const QColor kInsideColor;
    static const QColor kOutsideColor;
    static const QColor kBandColor;

protected:
    void paint_swatch(QPainter& p, int entry, const QRectF& swatch) const override;
    void paint_plot(QPainter& p, const QRectF& plot) const override;

private:
    double y_max() const;
    double y_of(double value, const QRectF& plot) const;
    QRectF bar_rect(int number, const QRectF& plot) const;

    number_analysis::Analysis _analysis;
};
