#include "app/ball_sets_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/datagrid_ball_sets_row.h"
#include "app/datagrid_recently_row.h"
#include "app/recent_run_grid_data.h"
#include "draws/ball_set_statistics.h"

namespace {

// Adds `widget` to `box` taking `share` of the box's length. Ignoring the widget's own size hint
// makes the shares exact, as long as the box is wide enough for the spacing.
void add_share(QBoxLayout* box, QWidget* widget, double share)
{
    QSizePolicy policy = widget->sizePolicy();
    if (box->direction() == QBoxLayout::LeftToRight)
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
    else
        policy.setVerticalPolicy(QSizePolicy::Ignored);
    widget->setSizePolicy(policy);
    box->addWidget(widget, int(share * 1000 + 0.5));
}

void add_space(QBoxLayout* box, double share)
{
    box->addStretch(int(share * 1000 + 0.5));
}

QLabel* make_caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A grid shows ten ball sets without scrolling: its 30 dp header and ten 30 dp rows.
constexpr int kBallSetsGridHeight = 330;
constexpr int kColumnSpacing = 50;

}  // namespace

BallSetsScreen::BallSetsScreen(SharedVars& shared_vars, const QString& name, QWidget* parent)
    : toolkit::Screen(name, parent)
    , _shared_vars(shared_vars)
{
    DataGridBallSetsRow::register_row_class();
    DataGridRecentlyRow::register_row_class();

    // One container in the middle, 80 % of the width and 90 % of the height.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    add_space(outer, 0.05);
    outer->addLayout(middle, 900);
    add_space(outer, 0.05);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    add_space(middle, 0.1);
    add_share(middle, content, 0.8);
    add_space(middle, 0.1);

    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(kColumnSpacing);

    auto* left = new QWidget;
    auto* left_box = new QVBoxLayout(left);
    left_box->setContentsMargins(0, 0, 0, 0);
    left_box->setSpacing(0);
    add_share(left_box, make_caption(QStringLiteral("各セット球の選出回数")), 0.1);
    auto* grid_holder = new QWidget;
    auto* holder_box = new QVBoxLayout(grid_holder);
    holder_box->setContentsMargins(0, 0, 0, 0);
    auto* ball_sets = new DataGrid;
    ball_sets->setObjectName(QStringLiteral("datagrid_ball_sets"));
    ball_sets->set_viewclass(QString::fromLatin1(DataGridBallSetsRow::class_name));
    ball_sets->setFixedHeight(kBallSetsGridHeight);
    ball_sets->set_bottom_padding(0);
    holder_box->addWidget(ball_sets);
    holder_box->addStretch(1);
    add_share(left_box, grid_holder, 0.9);
    add_share(columns, left, 0.6);

    auto* right = new QWidget;
    auto* right_box = new QVBoxLayout(right);
    right_box->setContentsMargins(0, 0, 0, 0);
    right_box->setSpacing(0);
    add_share(right_box, make_caption(QStringLiteral("最近のセット球の選出状況")), 0.1);
    auto* recently = new DataGrid;
    recently->setObjectName(QStringLiteral("datagrid_recently"));
    recently->set_viewclass(QString::fromLatin1(DataGridRecentlyRow::class_name));
    add_share(right_box, recently, 0.9);
    add_share(columns, right, 0.4);

    _setup_widget_references();
    _datagrid_ball_sets->set_header_item(new DataGridBallSetsHeader);
    _datagrid_recently->set_header_item(new DataGridRecentlyHeader);
}

void BallSetsScreen::_setup_widget_references()
{
    _datagrid_ball_sets = findChild<DataGrid*>(QStringLiteral("datagrid_ball_sets"));
    _datagrid_recently = findChild<DataGrid*>(QStringLiteral("datagrid_recently"));
}

void BallSetsScreen::on_pre_enter()
{
    const DrawTablePtr table = _shared_vars.df;
    // Without draws there is nothing to count: the grids keep the last statistics shown.
    if (table->empty())
        return;
    _datagrid_ball_sets->set_data(_get_ball_set_count_data(*table));
    _datagrid_ball_sets->scroll_to_top();
    // The run's grid keeps its scroll position.
    _datagrid_recently->set_data(_detect_duplicates(_get_recently_data(table)));
}

GridData BallSetsScreen::_get_ball_set_count_data(const DrawTable& table)
{
    QList<QVariantMap> rows;
    for (const ball_set_statistics::BallSetCount& c : ball_set_statistics::ball_set_counts(table)) {
        rows.append(QVariantMap{{QStringLiteral("ball_set"), c.ball_set},
                                {QStringLiteral("count"), qint64(c.count)},
                                {QStringLiteral("rate"), c.rate}});
    }
    return make_grid_data(std::move(rows));
}

std::shared_ptr<RecentRunGridData> BallSetsScreen::_get_recently_data(const DrawTablePtr& table)
{
    return std::make_shared<RecentRunGridData>(table, ball_set_statistics::recent_run(*table));
}

std::shared_ptr<RecentRunGridData>
BallSetsScreen::_detect_duplicates(std::shared_ptr<RecentRunGridData> rows)
{
    rows->mark_duplicates();
    return rows;
}
