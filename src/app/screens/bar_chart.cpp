#include "app/screens/bar_chart.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

#include "app/screens/screen_parts.h"
#include "toolkit/accessibility.h"
#include "toolkit/widget_accessibility.h"

namespace {

// Room around the plot besides the value axis's; above the plot the legend comes first, then
// half of kTop, enough for the top tick label.
constexpr double kRight = 12;
constexpr double kTop = 12;

// The legend: a swatch before each text.
constexpr double kSwatch = 12;
constexpr double kSwatchGap = 4;
constexpr double kEntryGap = 14;
constexpr double kLegendPadding = 6;

// One slot of the chart as a reader meets it: the words of the pointer's tip and where the slot
// is drawn. Named by its place, it reads the chart's figures afresh on every request.
class SlotAccessible : public toolkit::LeafAccessible<BarChart> {
public:
    SlotAccessible(BarChart* chart, int place) : LeafAccessible(chart), _place(place) { }

    BarChart* chart() const { return owner(); }
    int place() const { return _place; }

    bool isValid() const override
    {
        return chart() && _place >= 0 && _place < chart()->slot_count();
    }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return chart()->slot_text(_place);
        if (t == QAccessible::Description)
            return chart()->slot_description(_place);
        return {};
    }
    QRect rect() const override
    {
        return isValid() ? on_screen(chart()->slot_rect(_place).toAlignedRect()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }

private:
    const int _place;
};

// The chart: named by its accessible name, described by what it shows, with an item per slot.
class ChartAccessible : public toolkit::LeafListAccessible<BarChart, SlotAccessible> {
public:
    explicit ChartAccessible(BarChart* chart) : LeafListAccessible(chart, QAccessible::Chart) { }

    int childCount() const override { return owner()->slot_count(); }
};

// Qt asks with each class name from the widget's own up to QObject, so this serves every chart.
QAccessibleInterface* chart_interface_factory(const QString& class_name, QObject* object)
{
    if (class_name == QLatin1String("BarChart") && object && object->isWidgetType())
        return new ChartAccessible(static_cast<BarChart*>(object));
    return nullptr;
}

}  // namespace

BarChart::BarChart(QStringList legend, qreal bottom, QWidget* parent)
    : QWidget(parent)
    , _legend(std::move(legend))
    , _bottom(bottom)
{
    toolkit::install_interface_factory(chart_interface_factory);
    setMouseTracking(true);
    setMinimumHeight(120);
}

void BarChart::figures_changed(const QString& description, int old_slot_count)
{
    setAccessibleDescription(description);
    // The slots read the new figures by themselves; readers are told when slots come or go.
    if (old_slot_count != slot_count()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        toolkit::send_accessibility_event(event);
    }
    set_hover(-1, {});
    update();
}

qreal BarChart::paint_legend(QPainter* p, qreal width) const
{
    const QFontMetricsF metrics(screen_parts::small_font(font()));
    const qreal line_height = std::max(kSwatch, metrics.height());
    // Entries run left to right from the plot's left edge and wrap where the width ends.
    qreal x = kLeft;
    qreal y = kLegendPadding;
    for (int i = 0; i < _legend.size(); ++i) {
        const qreal entry = kSwatch + kSwatchGap + metrics.horizontalAdvance(_legend[i]);
        if (x > kLeft && x + entry > width - kRight) {
            x = kLeft;
            y += line_height + kLegendPadding / 2;
        }
        if (p) {
            const QRectF swatch(x, y + (line_height - kSwatch) / 2, kSwatch, kSwatch);
            paint_swatch(*p, i, swatch);
            p->setPen(QColor(60, 60, 60));
            p->drawText(QRectF(swatch.right() + kSwatchGap, y, entry, line_height),
                        Qt::AlignLeft | Qt::AlignVCenter, _legend[i]);
        }
        x += entry + kEntryGap;
    }
    return y + line_height + kLegendPadding;
}

QRectF BarChart::plot_rect(QSizeF size) const
{
    const qreal top = paint_legend(nullptr, size.width()) + kTop / 2;
    return QRectF(kLeft, top, std::max(1.0, size.width() - kLeft - kRight),
                  std::max(1.0, size.height() - top - _bottom));
}

void BarChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint_chart(p, size());
}

void BarChart::paint_chart(QPainter& p, QSizeF size) const
{
    if (!screen_parts::begin_chart(p, size, font(), slot_count() > 0))
        return;
    paint_plot(p, plot_rect(size));
    paint_legend(&p, size.width());
}

QImage BarChart::picture(const QString& title, const QString& footnote, qreal scale) const
{
    return screen_parts::chart_picture(this, title, footnote, scale,
                                       [this](QPainter& p, QSizeF size) { paint_chart(p, size); });
}

void BarChart::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    const QRectF plot = plot_rect();
    const int count = slot_count();
    int slot = -1;
    if (count > 0 && plot.contains(pos))
        slot = std::clamp(int((pos.x() - plot.left()) / (plot.width() / count)), 0, count - 1);
    set_hover(slot, event->globalPosition().toPoint());
}

void BarChart::leaveEvent(QEvent*)
{
    set_hover(-1, {});
}

void BarChart::set_hover(int slot, const QPoint& global_pos)
{
    const QString text = slot < 0 ? QString() : slot_text(slot);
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
