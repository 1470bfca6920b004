#include "app/screens/number_analysis/number_analysis_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/screens/number_analysis/datagrid_number_analysis_row.h"
#include "app/screens/number_analysis/number_chart.h"
#include "app/screens/screen_parts.h"
#include "datagrid/datagrid.h"
#include "draws/draw_record.h"
#include "toolkit/layout_share.h"
#include "toolkit/spinner.h"
#include "toolkit/status_line.h"

const QString NumberAnalysisScreen::kAllBallSets = QStringLiteral("すべて");

namespace {

QLabel* make_label(const QString& text, Qt::Alignment alignment)
{
    auto* label = new QLabel(text);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

}  // namespace

NumberAnalysisScreen::NumberAnalysisScreen(SharedVars& shared_vars, const QString& name,
                                           QWidget* parent)
    : toolkit::Screen(name, parent)
    , _shared_vars(shared_vars)
{
    RowItem::register_row_class<DataGridNumberAnalysisRow>();

    // A container of 90 % × 90 % of the screen, centred: the selectors above two columns.
    QWidget* content = screen_parts::add_centred_content(this, 0.9, 0.9);
    auto* column = toolkit::flush_box<QVBoxLayout>(content, 8);

    column->addWidget(_build_selectors());
    auto* columns = new QHBoxLayout;
    columns->setSpacing(30);
    columns->addWidget(_build_chart_column(), 55);
    columns->addWidget(_build_grid_column(), 45);
    column->addLayout(columns, 1);
    // The status line: where a saved picture went, or that it could not be saved.
    column->addWidget(screen_parts::new_status_line(28));

    _setup_widget_references();
    _datagrid_number_analysis->set_header_item(new DataGridNumberAnalysisHeader);

    connect(_spinner_ball_set, &toolkit::Spinner::text_changed, this,
            &NumberAnalysisScreen::on_spinner_ball_set_text_change);
    connect(_spinner_range, &toolkit::Spinner::text_changed, this,
            &NumberAnalysisScreen::on_spinner_range_text_change);
    connect(_spinner_include_bonus, &toolkit::Spinner::text_changed, this,
            &NumberAnalysisScreen::on_spinner_include_bonus_text_change);
    connect(_button_save_image, &QPushButton::clicked, this,
            &NumberAnalysisScreen::on_save_image_button_click);
}

QWidget* NumberAnalysisScreen::_build_selectors()
{
    auto* band = new QWidget;
    band->setFixedHeight(48);
    auto* box = new QHBoxLayout(band);
    box->setContentsMargins(0, 6, 0, 6);
    box->setSpacing(8);

    const QStringList ball_sets = QStringList{kAllBallSets} + DrawRecord::ball_set_texts();
    QStringList ranges;
    for (const auto& range : screen_parts::kRanges)
        ranges << QString::fromUtf8(range.text);

    box->addWidget(make_label(QStringLiteral("セット球:"), Qt::AlignRight));
    box->addWidget(screen_parts::new_spinner(QStringLiteral("spinner_ball_set"), kAllBallSets,
                                             ball_sets, 80, QStringLiteral("セット球")));
    box->addSpacing(8);
    box->addWidget(make_label(QStringLiteral("期間:"), Qt::AlignRight));
    box->addWidget(screen_parts::new_spinner(QStringLiteral("spinner_range"), ranges.first(),
                                             ranges, 130, QStringLiteral("期間")));
    box->addSpacing(8);
    box->addWidget(screen_parts::new_spinner(
        QStringLiteral("spinner_include_bonus"), screen_parts::kWithoutBonus,
        {screen_parts::kWithoutBonus, screen_parts::kWithBonus}, 260,
        QStringLiteral("ボーナス数字の扱い")));
    box->addStretch(1);
    auto* save = new QPushButton(QStringLiteral("画像を保存"));
    save->setObjectName(QStringLiteral("button_save_image"));
    save->setAutoDefault(false);
    save->setFixedHeight(36);
    box->addWidget(save);
    return band;
}

QWidget* NumberAnalysisScreen::_build_chart_column()
{
    auto* holder = new QWidget;
    auto* box = toolkit::flush_box<QVBoxLayout>(holder, 6);
    box->addWidget(
        make_label(QStringLiteral("各数字の出現回数と公平な抽選の 95% 範囲"), Qt::AlignHCenter), 0);
    box->addWidget(new NumberChart, 1);
    box->addWidget(screen_parts::new_verdict(
                       72, QStringLiteral("1 回の抽選の数字は互いに重複しないため、カイ二乗値は 42 "
                                          "/ (43 − 抽選数字の個数) を掛けて補正しています。")),
                   0);
    return holder;
}

QWidget* NumberAnalysisScreen::_build_grid_column()
{
    auto* holder = new QWidget;
    auto* box = toolkit::flush_box<QVBoxLayout>(holder, 6);
    screen_parts::add_captioned_grid(
        box, screen_parts::new_caption(QStringLiteral("各数字の統計")),
        screen_parts::new_grid("datagrid_number_analysis", DataGridNumberAnalysisRow::class_name));
    return holder;
}

void NumberAnalysisScreen::_setup_widget_references()
{
    _spinner_ball_set = findChild<toolkit::Spinner*>(QStringLiteral("spinner_ball_set"));
    _spinner_range = findChild<toolkit::Spinner*>(QStringLiteral("spinner_range"));
    _spinner_include_bonus = findChild<toolkit::Spinner*>(QStringLiteral("spinner_include_bonus"));
    _button_save_image = findChild<QPushButton*>(QStringLiteral("button_save_image"));
    _number_chart = findChild<NumberChart*>(QStringLiteral("number_chart"));
    _label_verdict = findChild<QLabel*>(QStringLiteral("label_verdict"));
    _label_status = findChild<toolkit::StatusLine*>(QStringLiteral("label_status"));
    _datagrid_number_analysis = findChild<DataGrid*>(QStringLiteral("datagrid_number_analysis"));
}

void NumberAnalysisScreen::on_pre_enter()
{
    _calculation();
}

void NumberAnalysisScreen::on_spinner_ball_set_text_change()
{
    _calculation();
}

void NumberAnalysisScreen::on_spinner_range_text_change()
{
    _calculation();
}

void NumberAnalysisScreen::on_spinner_include_bonus_text_change()
{
    _calculation();
}

number_analysis::Selection NumberAnalysisScreen::selection() const
{
    number_analysis::Selection selection;
    const QString ball_set = _spinner_ball_set->text();
    selection.ball_set = ball_set == kAllBallSets ? QString() : ball_set;
    selection.recent_draws = screen_parts::range_draws(_spinner_range->text());
    selection.include_bonus = _spinner_include_bonus->text() != screen_parts::kWithoutBonus;
    return selection;
}

QString NumberAnalysisScreen::verdict_text(const number_analysis::Analysis& a)
{
    if (a.draws == 0)
        return QStringLiteral("対象の抽選がありません。");
    QString text = QStringLiteral("対象 %1 回。カイ二乗値 %2（自由度 %3）、%4。")
                       .arg(a.draws)
                       .arg(a.chi_square, 0, 'f', 1)
                       .arg(a.degrees_of_freedom)
                       .arg(screen_parts::p_value_text(a.p_value));
    text += a.unusual() ? QStringLiteral("公平な抽選では珍しい偏りです（p < 0.01）。")
                        : QStringLiteral("公平な抽選でもよく起こる程度のばらつきです。");
    text += QStringLiteral("公平な抽選でも、累積分布関数の値が 0.975 を超える数字は偶然だけで"
                           "平均 %1 個現れます。")
                .arg(a.expected_above_975, 0, 'f', 1);
    if (a.approximate)
        text += QStringLiteral("抽選回数が少ないため、検定は目安です。");
    return text;
}

void NumberAnalysisScreen::_calculation()
{
    const DrawTablePtr table = _shared_vars.statistics_df();
    _analysis = number_analysis::analyse(*table, selection());
    _number_chart->set_analysis(_analysis);

    QList<QVariantMap> rows;
    rows.reserve(DrawRecord::kHighestNumber);
    for (const auto& s : _analysis.numbers) {
        rows.append(QVariantMap{
            {QStringLiteral("number"), s.number},
            {QStringLiteral("count"), s.count},
            {QStringLiteral("expected"), _analysis.expected},
            {QStringLiteral("z"), s.z},
            {QStringLiteral("draws_since"), s.draws_since},
            {QStringLiteral("longest_absence"), s.longest_absence},
            {QStringLiteral("outside_band"), s.outside_band},
        });
    }
    if (_analysis.draws == 0)
        rows.clear();
    _datagrid_number_analysis->set_data(rows);
    screen_parts::set_verdict(_label_verdict, verdict_text(_analysis));
}

void NumberAnalysisScreen::on_save_image_button_click()
{
    // The picture stands alone: what was chosen, the chart with its legend and the verdict.
    screen_parts::save_chart_picture(
        _number_chart, QStringLiteral("number_analysis.png"), [this] { return picture_title(); },
        _label_verdict, [this](const QString& message) { _display_status(message); });
}

QString NumberAnalysisScreen::picture_title() const
{
    return QStringLiteral("各数字の出現回数と公平な抽選の 95% 範囲\nセット球: %1、期間: %2、%3")
        .arg(_spinner_ball_set->text(), _spinner_range->text(), _spinner_include_bonus->text());
}

void NumberAnalysisScreen::_display_status(const QString& message)
{
    // Readers are told every message, a repeated one too.
    _label_status->show_message(message);
}
