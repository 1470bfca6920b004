#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

class QPainter;

// What the analysis charts share, drawn with QPainter: a legend above the plot, its entries
// wrapping across the width; a plot of equal slots, one per value, whose figures the chart
// itself draws; the slot under the pointer told in a tip; a picture of the chart to save; and
// for a screen reader a chart with an item per slot, named by the same words as the tip.
class BarChart : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString hover_text READ hover_text NOTIFY hover_text_changed)
public:
    // The text of the slot under the pointer, empty when the pointer is on none.
    QString hover_text() const { return _hover_text; }

    // A picture that stands alone: `title` above the chart as drawn at its current size (legend
    // included) and `footnote` below it, on white, at `scale` device pixels per logical pixel.
    // The title, its lines joined by " — ", is also the PNG's "Title" text.
    QImage picture(const QString& title, const QString& footnote, qreal scale) const;

    // The slots shown: none while there are no draws to show.
    virtual int slot_count() const = 0;
    // What the tip and a screen reader say of slot `slot` (0 .. slot_count() - 1).
    virtual QString slot_text(int slot) const = 0;
    // What a screen reader adds about the slot, if anything.
    virtual QString slot_description(int /*slot*/) const { return {}; }
    // Where the slot's figures are drawn, in widget coordinates.
    virtual QRectF slot_rect(int slot) const = 0;

signals:
    void hover_text_changed(const QString& text);

protected:
    // `legend`: the legend's entries, left to right; `bottom`: the room under the plot.
    BarChart(QStringList legend, qreal bottom, QWidget* parent);

    // To be called once new figures are in: the chart's description for a screen reader, which
    // is told when slots come or go (`old_slot_count` is the count before); the tip is cleared and
    // the chart drawn again.
    void figures_changed(const QString& description, int old_slot_count);

    // Where the plot lies in an area of `size`, under the legend, with room for the axes.
    QRectF plot_rect(QSizeF size) const;
    QRectF plot_rect() const { return plot_rect(size()); }
    // The room left of the plot, for the value axis's labels.
    static constexpr double kLeft = 44;

    // Draws the mark of legend entry `entry` into `swatch`.
    virtual void paint_swatch(QPainter& p, int entry, const QRectF& swatch) const = 0;
    // Draws the axes and figures into `plot`, on a painter that begin_chart() has set up.
    virtual void paint_plot(QPainter& p, const QRectF& plot) const = 0;

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Draws the chart into an area of `size` whose top-left corner is the painter's origin.
    void paint_chart(QPainter& p, QSizeF size) const;
    // Draws the legend across `width` when `p` is given; gives the height it takes.
    qreal paint_legend(QPainter* p, qreal width) const;
    void set_hover(int slot, const QPoint& global_pos);

    const QStringList _legend;
    const qreal _bottom;
    QString _hover_text;
};
