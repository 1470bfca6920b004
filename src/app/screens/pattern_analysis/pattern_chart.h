#pragma once

#include <QStringList>

#include "app/screens/bar_chart.h"
#include "draws/pattern_analysis.h"

// A bar chart of one pattern, drawn with QPainter: for each value the share of the chosen draws
// that gave it as a blue bar, and a fair draw's chance of it as a dark marker across the bar's
// slot, with a legend above naming both and a title under the axis saying what is counted.
// Resting the pointer on a value shows its figures.
class PatternChart : public BarChart {
    Q_OBJECT
public:
    explicit PatternChart(QWidget* parent = nullptr);

    void set_analysis(const pattern_analysis::Analysis& analysis);
    const pattern_analysis::Analysis& analysis() const { return _analysis; }

    // The bar of value `value` in widget coordinates, and the fair draw's marker over it, as drawn
    // at the current size.
    QRectF bar_rect(int value) const;
    QRectF marker_rect(int value) const;

    // A slot per value: its text bar_text(), drawn as the bar and the marker over it.
    int slot_count() const override;
    QString slot_text(int slot) const override;
    QRectF slot_rect(int slot) const override;

    // The legend's entries, left to right: the observed share and the fair draw's chance.
    static QStringList legend_texts();
    // What the axis under the bars counts ("奇数の個数", ...).
    static QString axis_title(pattern_analysis::Pattern pattern);
    // The short text under a value's slot: the number counted, or a sum bin's lowest sum.
    static QString axis_label(const pattern_analysis::Analysis& analysis, int value);
    // "{label}: {share}（{count} 回）、公平な抽選 {chance}" for one value: the pointer's tip, and
    // what a screen reader reads for its bar.
    static QString bar_text(const pattern_analysis::Analysis& analysis, int value);
    // What the chart shows, for a screen reader: the pattern, the draws counted and the values
    // whose share lies furthest from a fair draw's chance.
    static QString description(const pattern_analysis::Analysis& analysis);

    static const QColor kBarColor;
    static const QColor kMarkerColor;

protected:
    void paint_swatch(QPainter& p, int entry, const QRectF& swatch) const override;
    void paint_plot(QPainter& p, const QRectF& plot) const override;

private:
    double y_max() const;
    double y_of(double share, const QRectF& plot) const;
    QRectF bar_rect(int value, const QRectF& plot) const;
    QRectF marker_rect(int value, const QRectF& plot) const;

    pattern_analysis::Analysis _analysis;
};
