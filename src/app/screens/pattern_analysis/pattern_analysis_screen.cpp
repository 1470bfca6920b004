#include "app/screens/pattern_analysis/pattern_analysis_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/screens/cell_format.h"
#include "app/screens/number_analysis/number_analysis_screen.h"
#include "app/screens/pattern_analysis/datagrid_pattern_analysis_row.h"
#include "app/screens/pattern_analysis/pattern_chart.h"
#include "app/screens/screen_parts.h"
#include "datagrid/datagrid.h"
#include "draws/draw_record.h"
#include "toolkit/layout_share.h"
#include "toolkit/spinner.h"
#include "toolkit/status_line.h"

using pattern_analysis::Pattern;

namespace {

QLabel* make_label(const QString& text, Qt::Alignment alignment)
{
    auto* label = new QLabel(text);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QWidget* selector_band(QHBoxLayout*& box)
{
    auto* band = new QWidget;
    band->setFixedHeight(44);
    box = new QHBoxLayout(band);
    box->setContentsMargins(0, 4, 0, 4);
    box->setSpacing(8);
    return band;
}

QString chart_caption(Pattern pattern)
{
    return QStringLiteral("%1: 値ごとの割合と公平な抽選の確率")
        .arg(pattern_analysis::pattern_name(pattern));
}

}  // namespace

PatternAnalysisScreen::PatternAnalysisScreen(SharedVars& shared_vars, const QString& name,
                                             QWidget* parent)
    : toolkit::Screen(name, parent)
    , _shared_vars(shared_vars)
{
    RowItem::register_row_class<DataGridPatternAnalysisRow>();

    QWidget* content = screen_parts::add_centred_content(this, 0.9, 0.92);
    auto* column = toolkit::flush_box<QVBoxLayout>(content, 6);
    column->addWidget(_build_selectors());
    auto* columns = new QHBoxLayout;
    columns->setSpacing(24);
    columns->addWidget(_build_chart_column(), 55);
    columns->addWidget(_build_grid_column(), 45);
    column->addLayout(columns, 1);
    column->addWidget(screen_parts::new_status_line(24));

    _setup_widget_references();
    _grid_header = new DataGridPatternAnalysisHeader;
    _datagrid_pattern_analysis->set_header_item(_grid_header);

    connect(_spinner_pattern, &toolkit::Spinner::text_changed, this,
            &PatternAnalysisScreen::on_spinner_pattern_text_change);
    connect(_spinner_ball_set, &toolkit::Spinner::text_changed, this,
            &PatternAnalysisScreen::on_spinner_ball_set_text_change);
    connect(_spinner_range, &toolkit::Spinner::text_changed, this,
            &PatternAnalysisScreen::on_spinner_range_text_change);
    connect(_spinner_include_bonus, &toolkit::Spinner::text_changed, this,
            &PatternAnalysisScreen::on_spinner_include_bonus_text_change);
    connect(_button_save_image, &QPushButton::clicked, this,
            &PatternAnalysisScreen::on_save_image_button_click);
}

QWidget* PatternAnalysisScreen::_build_selectors()
{
    // Two lines: the pattern and the save button, then the choice of draws as on the number
    // analysis screen; on one line they would not fit the smallest window.
    auto* holder = new QWidget;
    auto* lines = toolkit::flush_box<QVBoxLayout>(holder, 0);

    QHBoxLayout* box = nullptr;
    lines->addWidget(selector_band(box));
    QStringList patterns;
    for (const Pattern p : pattern_analysis::kPatterns)
        patterns << pattern_analysis::pattern_name(p);
    box->addWidget(make_label(QStringLiteral("パターン:"), Qt::AlignRight));
    box->addWidget(screen_parts::new_spinner(QStringLiteral("spinner_pattern"), patterns.first(),
                                             patterns, 150, QStringLiteral("パターン")));
    box->addStretch(1);
    auto* save = new QPushButton(QStringLiteral("画像を保存"));
    save->setObjectName(QStringLiteral("button_save_image"));
    save->setAutoDefault(false);
    save->setFixedHeight(36);
    box->addWidget(save);

    lines->addWidget(selector_band(box));
    const QStringList ball_sets =
        QStringList{NumberAnalysisScreen::kAllBallSets} + DrawRecord::ball_set_texts();
    QStringList ranges;
    for (const auto& range : screen_parts::kRanges)
        ranges << QString::fromUtf8(range.text);
    box->addWidget(make_label(QStringLiteral("セット球:"), Qt::AlignRight));
    box->addWidget(screen_parts::new_spinner(QStringLiteral("spinner_ball_set"),
                                             NumberAnalysisScreen::kAllBallSets, ball_sets, 80,
                                             QStringLiteral("セット球")));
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
    return holder;
}

QWidget* PatternAnalysisScreen::_build_chart_column()
{
    auto* holder = new QWidget;
    auto* box = toolkit::flush_box<QVBoxLayout>(holder, 6);
    QLabel* caption = make_label(chart_caption(Pattern::OddCount), Qt::AlignHCenter);
    caption->setObjectName(QStringLiteral("label_chart_caption"));
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    box->addWidget(caption, 0);
    box->addWidget(new PatternChart, 1);
    box->addWidget(screen_parts::new_verdict(
                       88, QStringLiteral("公平な抽選での確率は、43 個から 6 個（ボーナス数字を含め"
                                          "ると 7 個）を選ぶ組み合わせを数えた正確な値です。期待数"
                                          "が 5 未満の値は隣の値と合わせて検定しています。")),
                   0);
    return holder;
}

QWidget* PatternAnalysisScreen::_build_grid_column()
{
    auto* holder = new QWidget;
    auto* box = toolkit::flush_box<QVBoxLayout>(holder, 6);
    screen_parts::add_captioned_grid(
        box, screen_parts::new_caption(QStringLiteral("値ごとの統計")),
        screen_parts::new_grid("datagrid_pattern_analysis",
                               DataGridPatternAnalysisRow::class_name));
    return holder;
}

void PatternAnalysisScreen::_setup_widget_references()
{
    _spinner_pattern = findChild<toolkit::Spinner*>(QStringLiteral("spinner_pattern"));
    _spinner_ball_set = findChild<toolkit::Spinner*>(QStringLiteral("spinner_ball_set"));
    _spinner_range = findChild<toolkit::Spinner*>(QStringLiteral("spinner_range"));
    _spinner_include_bonus = findChild<toolkit::Spinner*>(QStringLiteral("spinner_include_bonus"));
    _button_save_image = findChild<QPushButton*>(QStringLiteral("button_save_image"));
    _pattern_chart = findChild<PatternChart*>(QStringLiteral("pattern_chart"));
    _label_chart_caption = findChild<QLabel*>(QStringLiteral("label_chart_caption"));
    _label_verdict = findChild<QLabel*>(QStringLiteral("label_verdict"));
    _label_status = findChild<toolkit::StatusLine*>(QStringLiteral("label_status"));
    _datagrid_pattern_analysis = findChild<DataGrid*>(QStringLiteral("datagrid_pattern_analysis"));
}

void PatternAnalysisScreen::on_pre_enter()
{
    _calculation();
}

void PatternAnalysisScreen::on_spinner_pattern_text_change()
{
    _calculation();
}

void PatternAnalysisScreen::on_spinner_ball_set_text_change()
{
    _calculation();
}

void PatternAnalysisScreen::on_spinner_range_text_change()
{
    _calculation();
}

void PatternAnalysisScreen::on_spinner_include_bonus_text_change()
{
    _calculation();
}

pattern_analysis::Selection PatternAnalysisScreen::selection() const
{
    pattern_analysis::Selection selection;
    for (const Pattern p : pattern_analysis::kPatterns) {
        if (_spinner_pattern->text() == pattern_analysis::pattern_name(p))
            selection.pattern = p;
    }
    const QString ball_set = _spinner_ball_set->text();
    selection.ball_set = ball_set == NumberAnalysisScreen::kAllBallSets ? QString() : ball_set;
    selection.recent_draws = screen_parts::range_draws(_spinner_range->text());
    selection.include_bonus = pattern_analysis::allows_bonus(selection.pattern)
                              && _spinner_include_bonus->text() != screen_parts::kWithoutBonus;
    return selection;
}

QString PatternAnalysisScreen::verdict_text(const pattern_analysis::Analysis& a)
{
    if (a.draws == 0)
        return QStringLiteral("対象の抽選がありません。");
    QString text = QStringLiteral("対象 %1 回。").arg(a.draws);
    if (a.pattern == Pattern::ConsecutivePairs)
        text += QStringLiteral("連番を含む回は %1（公平な抽選では %2）。")
                    .arg(percent_text(double(a.with_pair) / double(a.draws)),
                         percent_text(a.with_pair_probability));
    if (!a.tested())
        return text + QStringLiteral("抽選回数が少なく、公平な抽選と比べる検定はできません。");
    const bool pooled = a.groups.size() < a.values.size();
    text += QStringLiteral("カイ二乗値 %1（自由度 %2%3）、%4。")
                .arg(a.chi_square, 0, 'f', 1)
                .arg(a.degrees_of_freedom)
                .arg(pooled ? QStringLiteral("、期待数 5 未満の値は隣と合算") : QString())
                .arg(screen_parts::p_value_text(a.p_value));
    text += a.unusual() ? QStringLiteral("公平な抽選では珍しい偏りです（p < 0.01）。")
                        : QStringLiteral(
                            "公平な抽選でもよく起こる程度の違いです。公平な抽選に合うパターンは、"
                            "次の数字を選ぶ助けにはなりません。");
    return text;
}

void PatternAnalysisScreen::_calculation()
{
    const pattern_analysis::Selection chosen = selection();
    // The bonus selector stands for the patterns that can count the bonus only.
    const bool bonus_allowed = pattern_analysis::allows_bonus(chosen.pattern);
    _spinner_include_bonus->setEnabled(bonus_allowed);
    _spinner_include_bonus->setToolTip(
        bonus_allowed ? QString()
                      : QStringLiteral("%1は本数字 6 個だけで数えます。")
                            .arg(pattern_analysis::pattern_name(chosen.pattern)));

    _analysis = pattern_analysis::analyse(*_shared_vars.df, chosen);
    _pattern_chart->set_analysis(_analysis);
    _label_chart_caption->setText(chart_caption(_analysis.pattern));
    _grid_header->set_value_heading(pattern_analysis::value_heading(_analysis.pattern));

    QList<QVariantMap> rows;
    if (_analysis.draws > 0) {
        for (const auto& v : _analysis.values) {
            rows.append(QVariantMap{
                {QStringLiteral("label"), v.label},
                {QStringLiteral("count"), qlonglong(v.count)},
                {QStringLiteral("share"), v.share},
                {QStringLiteral("expected"), v.expected},
                {QStringLiteral("z"), v.z},
            });
        }
    }
    _datagrid_pattern_analysis->set_data(rows);
    screen_parts::set_verdict(_label_verdict, verdict_text(_analysis));
}

void PatternAnalysisScreen::on_save_image_button_click()
{
    screen_parts::save_chart_picture(
        _pattern_chart, QStringLiteral("pattern_analysis.png"), [this] { return picture_title(); },
        _label_verdict, [this](const QString& message) { _display_status(message); });
}

QString PatternAnalysisScreen::picture_title() const
{
    return QStringLiteral("%1\nセット球: %2、期間: %3、%4")
        .arg(chart_caption(_analysis.pattern), _spinner_ball_set->text(), _spinner_range->text(),
             pattern_analysis::allows_bonus(_analysis.pattern) ? _spinner_include_bonus->text()
                                                               : QStringLiteral("本数字のみ"));
}

void PatternAnalysisScreen::_display_status(const QString& message)
{
    _label_status->show_message(message);
}
