#include "app/screens/screen_parts.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/screens/bar_chart.h"
#include "datagrid/datagrid.h"
#include "draws/atomic_file.h"
#include "my_dialogs/file_selection_dialog.h"
#include "toolkit/accessibility.h"
#include "toolkit/layout_share.h"
#include "toolkit/spinner.h"
#include "toolkit/status_line.h"

namespace screen_parts {

int range_draws(const QString& text)
{
    for (const RangeChoice& range : kRanges) {
        if (text == QString::fromUtf8(range.text))
            return range.draws;
    }
    return 0;
}

toolkit::Spinner* new_spinner(const QString& id, const QString& text, const QStringList& values,
                              int width, const QString& accessible_name)
{
    auto* spinner = new toolkit::Spinner(text, values);
    spinner->setObjectName(id);
    spinner->setFixedSize(width, 36);
    spinner->setAccessibleName(accessible_name);
    return spinner;
}

QString p_value_text(double p)
{
    if (p < 0.001)
        return QStringLiteral("p < 0.001");
    return QStringLiteral("p = %1").arg(p, 0, 'f', 3);
}

QWidget* add_centred_content(QWidget* screen, double width_share, double height_share)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    toolkit::centre_in(screen, content, width_share, height_share);
    return content;
}

my_dialogs::FileFilters csv_filters()
{
    return {
        {QStringLiteral("CSV ファイル"), {QStringLiteral("*.csv")}},
        {QStringLiteral("すべてのファイル"), {QStringLiteral("*")}},
    };
}

QLabel* new_caption(const QString& text, const QString& id)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    if (!id.isEmpty())
        label->setObjectName(id);
    return label;
}

QWidget* new_caption_column(QLabel* caption, QWidget* body)
{
    auto* column = new QWidget;
    auto* box = toolkit::flush_box<QVBoxLayout>(column);
    toolkit::add_share(box, caption, 0.1);
    toolkit::add_share(box, body, 0.9);
    auto* grid = qobject_cast<DataGrid*>(body);
    if (!grid)
        grid = body->findChild<DataGrid*>();
    if (grid)
        caption->setBuddy(grid);
    return column;
}

DataGrid* new_grid(const char* id, const char* row_class)
{
    auto* grid = new DataGrid;
    grid->setObjectName(QString::fromLatin1(id));
    grid->set_viewclass(QString::fromLatin1(row_class));
    return grid;
}

void add_captioned_grid(QBoxLayout* box, QLabel* caption, DataGrid* grid)
{
    caption->setBuddy(grid);
    box->addWidget(caption);
    box->addWidget(grid, 1);
}

toolkit::StatusLine* new_status_line(int height)
{
    auto* status = new toolkit::StatusLine;
    status->setObjectName(QStringLiteral("label_status"));
    status->setFixedHeight(height);
    status->setAlignment(Qt::AlignCenter);
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return status;
}

QLabel* new_verdict(int min_height, const QString& tooltip)
{
    auto* verdict = new QLabel;
    verdict->setObjectName(QStringLiteral("label_verdict"));
    verdict->setWordWrap(true);
    verdict->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    verdict->setMinimumHeight(min_height);
    verdict->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    verdict->setToolTip(tooltip);
    return verdict;
}

void set_verdict(QLabel* label, const QString& verdict)
{
    const bool changed = verdict != label->text();
    if (changed)
        toolkit::announce_name(label, verdict);
    label->setText(verdict);
    if (changed)
        toolkit::announce(label, verdict);
}

void save_chart_picture(BarChart* chart, const QString& file_name,
                        const std::function<QString()>& title, QLabel* verdict,
                        const std::function<void(const QString&)>& report)
{
    // The dialog deletes itself once answered; the screen, and the chart with it, may be gone by
    // then.
    const QPointer<BarChart> alive(chart);
    auto* dialog = new my_dialogs::SaveFileDialog({
        .callback =
            [alive, title, verdict, report](const QStringList& paths) {
                if (!alive || paths.isEmpty())
                    return;
                const QImage image =
                    alive->picture(title(), verdict->text(), 2.0 * alive->devicePixelRatioF());
                report(save_png(image, paths.first())
                           ? QStringLiteral("'%1' に画像を保存しました。")
                                 .arg(QFileInfo(paths.first()).fileName())
                           : QStringLiteral("画像を保存できませんでした。"));
            },
        .title = QStringLiteral("画像を保存"),
        .button_decision_text = QStringLiteral("保存"),
        .default_file_name = file_name,
        .with_extension = QStringLiteral("png"),
        .filters = {{QStringLiteral("PNG 画像"), {QStringLiteral("*.png")}}},
    });
    dialog->show(chart->window());
}

QImage chart_picture(const QWidget* chart, const QString& title, const QString& footnote,
                     qreal scale, const std::function<void(QPainter&, QSizeF)>& paint)
{
    // The picture's margin and the gap between its parts.
    constexpr int kMargin = 16;
    constexpr int kGap = 10;
    QFont title_font = chart->font();
    title_font.setBold(true);
    title_font.setPointSizeF(chart->font().pointSizeF() * 1.15);
    const int text_width = chart->width() - 2 * kMargin;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QRect title_box =
        QFontMetrics(title_font).boundingRect(QRect(kMargin, kMargin, text_width, 0), flags, title);
    const int chart_top = title_box.bottom() + 1 + kGap;
    const QRect footnote_box =
        QFontMetrics(chart->font())
            .boundingRect(QRect(kMargin, chart_top + chart->height() + kGap, text_width, 0), flags,
                          footnote);
    const QSize logical(chart->width(), footnote_box.bottom() + 1 + kMargin);

    QImage image(logical * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    image.setText(QStringLiteral("Title"), QString(title).replace(u'\n', QStringLiteral(" — ")));
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QColor(20, 20, 20));
    p.setFont(title_font);
    p.drawText(title_box, flags, title);
    p.setFont(chart->font());
    p.drawText(footnote_box, flags, footnote);
    p.translate(0, chart_top);
    paint(p, chart->size());
    return image;
}

bool save_png(const QImage& image, const QString& path)
{
    QByteArray png;
    QBuffer buffer(&png);
    return buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG")
           && atomic_file::replace(path, png).has_value();
}

QFont small_font(const QFont& font)
{
    QFont small = font;
    small.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.8));
    return small;
}

bool begin_chart(QPainter& p, QSizeF size, const QFont& font, bool has_draws)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font);
    p.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    if (!has_draws) {
        p.setPen(QColor(90, 90, 90));
        p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter,
                   QStringLiteral("対象の抽選がありません"));
        return false;
    }
    p.setFont(small_font(font));
    return true;
}

double tick_step(double range, double smallest)
{
    const double raw = std::max(range / 5.0, smallest);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw)
            return m * power;
    }
    return 10 * power;
}

}  // namespace screen_parts
