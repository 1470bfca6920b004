#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

#include "draws/number_analysis.h"

// A bar chart of the 43 numbers' counts, drawn with QPainter: the expected count of a fair draw as
// a dashed line over the shaded band where 95 % of a fair draw's counts fall, bars inside the band
// in blue and bars outside it in red, with a legend above that names all four. Resting the pointer
// on a bar shows its number and count.
class QPainter;

class NumberChart : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString hover_text READ hover_text NOTIFY hover_text_changed)
public:
    explicit NumberChart(QWidget* parent = nullptr);

    void set_analysis(const number_analysis::Analysis& analysis);
    const number_analysis::Analysis& analysis() const { return _analysis; }

    // "{nn}: {count} 回" for the bar under the pointer, empty when the pointer is on none.
    QString hover_text() const { return _hover_text; }
    // The bar of `number` (1..43) in widget coordinates, as drawn at the current size.
    QRectF bar_rect(int number) const;

    // A picture that stands alone: `title` above the chart as drawn at its current size (legend
    // included) and `footnote` below it, on white, at `scale` device pixels per logical pixel.
    // The title, its lines joined by " — ", is also the PNG's "Title" text.
    QImage picture(const QString& title, const QString& footnote, qreal scale) const;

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

signals:
    void hover_text_changed(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Draws the chart into an area of `size` whose top-left corner is the painter's origin.
    void paint_chart(QPainter& p, QSizeF size) const;
    // Draws the legend in one or more lines across `width`; gives the height it takes.
    qreal paint_legend(QPainter* p, qreal width) const;
    QRectF plot_rect(QSizeF size) const;
    QRectF plot_rect() const { return plot_rect(size()); }
    double y_max() const;
    double y_of(double value, const QRectF& plot) const;
    QRectF bar_rect(int number, const QRectF& plot) const;
    void set_hover(int number, const QPoint& global_pos);

    number_analysis::Analysis _analysis;
    QString _hover_text;
};
