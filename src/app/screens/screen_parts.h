#pragma once

#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>

#include "my_dialogs/dialog_layout.h"

class BarChart;
class DataGrid;
class QBoxLayout;
class QLabel;
class QPainter;
class QWidget;
namespace toolkit {
class Spinner;
class StatusLine;
}  // namespace toolkit

// Pieces the statistics screens build their layouts from.
namespace screen_parts {

// The choices of the bonus selector: count the six drawn numbers only (where it starts), or the
// bonus number too.
inline const QString kWithoutBonus = QStringLiteral("集計にボーナス数字を含めない");
inline const QString kWithBonus = QStringLiteral("集計にボーナス数字を含める");

// The range selector's choices of the analysis screens and the number of newest draws each keeps
// (0: all).
struct RangeChoice {
    const char* text;
    int draws;
};
inline constexpr RangeChoice kRanges[] = {
    {"全期間", 0},
    {"最近 100 回", 100},
    {"最近 300 回", 300},
    {"最近 500 回", 500},
};
// The draws the range selector's `text` keeps; 0 (all) for a text that is none of the choices.
int range_draws(const QString& text);

// A selector named `id` showing `text` among `values`, `width` dp wide and as tall as the
// analysis screens' buttons, named `accessible_name` for screen readers.
toolkit::Spinner* new_spinner(const QString& id, const QString& text, const QStringList& values,
                              int width, const QString& accessible_name);

// A p-value as a reader takes it in: three decimals, and a bound below 0.001.
QString p_value_text(double p);

// Lays `screen` out around one new container, centred, taking `width_share` of the screen's width
// and `height_share` of its height, and returns the container (object name `content`). The screen
// must not have a layout yet.
QWidget* add_centred_content(QWidget* screen, double width_share, double height_share);

// A label with its text centred; `id`, when given, becomes its object name.
QLabel* new_caption(const QString& text, const QString& id = {});

// A column of `caption` over `body`: the caption takes 10 % of the height, the body the rest. Grids
// in `body` are named after the caption for screen readers (the caption is their buddy), also as
// the caption's text changes.
QWidget* new_caption_column(QLabel* caption, QWidget* body);

// The file types the CSV exports and imports offer, the first selected at start.
my_dialogs::FileFilters csv_filters();

// A grid named `id` whose rows are of the row class registered as `row_class`.
DataGrid* new_grid(const char* id, const char* row_class);

// Adds `caption` and, below it, `grid` taking the rest of the height to `box`; a reader names the
// grid by its caption.
void add_captioned_grid(QBoxLayout* box, QLabel* caption, DataGrid* grid);

// A screen's status line, named `label_status`: `height` dp tall, its text centred and never
// widening the screen.
toolkit::StatusLine* new_status_line(int height);

// The label under a chart that says what its statistics conclude: wrapped, at least `min_height`
// dp tall, never widening the screen, with `tooltip` on how the test is made.
QLabel* new_verdict(int min_height, const QString& tooltip);

// Shows `verdict` in a chart's verdict label; a changed verdict is the outcome of the user's
// choice, so readers are told it, as they are told the status line's messages.
void set_verdict(QLabel* label, const QString& verdict);

// Asks where to save `chart`'s picture, proposing `file_name`, then writes it there: the title
// `title` gives at that moment above the chart and `verdict`'s text below it, at twice the
// screen's pixel density so that it prints and zooms sharply, whole or not at all. `report`
// receives the outcome for the status line. Nothing is written once the chart is gone.
void save_chart_picture(BarChart* chart, const QString& file_name,
                        const std::function<QString()>& title, QLabel* verdict,
                        const std::function<void(const QString&)>& report);

// A chart's picture that stands alone: `title` in bold above the chart, which `paint` draws into an
// area of the chart's current size at the painter's origin, and `footnote` below it, on white, at
// `scale` device pixels per logical pixel. The title, its lines joined by " — ", is also the PNG's
// "Title" text.
QImage chart_picture(const QWidget* chart, const QString& title, const QString& footnote,
                     qreal scale, const std::function<void(QPainter&, QSizeF)>& paint);

// Writes `image` to `path` as a PNG file, whole or not at all (the old file stays on a failure);
// whether it was written.
bool save_png(const QImage& image, const QString& path);

// The charts' small type: their axis labels and legends.
QFont small_font(const QFont& font);

// Starts a chart's drawing on an area of `size`: white, antialiased. Without draws to show it says
// so in `font` and gives false; else it sets the small type for the axes and gives true.
bool begin_chart(QPainter& p, QSizeF size, const QFont& font, bool has_draws);

// A round step for a chart's value axis over 0..`range`: 1, 2 or 5 times a power of ten, for about
// five ticks, never below `smallest`.
double tick_step(double range, double smallest);

}  // namespace screen_parts
