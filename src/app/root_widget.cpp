#include "app/root_widget.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "app/my_actionbar.h"
#include "app/screens/ball_sets/ball_sets_screen.h"
#include "app/screens/by_ball_set/by_ball_set_screen.h"
#include "app/screens/main/main_screen.h"
#include "app/screens/number_analysis/number_analysis_screen.h"
#include "app/screens/version_info/version_info_screen.h"
#include "toolkit/layout_share.h"
#include "toolkit/screen_manager.h"

RootWidget::RootWidget(SharedVars& shared_vars, fetch_data_from_web::Fetcher fetcher,
                       QWidget* parent)
    : QWidget(parent)
    , _shared_vars(shared_vars)
    , _screen_manager(new toolkit::ScreenManager)
{
    setObjectName(QStringLiteral("root_widget"));
    auto* box = toolkit::flush_box<QVBoxLayout>(this);
    box->addWidget(_screen_manager, 1);
    _create_screens(std::move(fetcher));
    // Made after the data management screen, the bar follows its fields in the Tab order, so
    // the first Tab stays among the fields.
    _actionbar = new MyActionBar;
    box->insertWidget(0, _actionbar);

    connect(_actionbar->main_screen_button(), &QPushButton::clicked, this,
            &RootWidget::on_main_screen_button_click);
    connect(_actionbar->ball_set_button(), &QPushButton::clicked, this,
            &RootWidget::on_ball_sets_info_button_click);
    connect(_actionbar->occurrence_rate_button(), &QPushButton::clicked, this,
            &RootWidget::on_by_ball_set_button_click);
    connect(_actionbar->number_analysis_button(), &QPushButton::clicked, this,
            &RootWidget::on_number_analysis_button_click);
    connect(_actionbar->write_csv_button(), &QPushButton::clicked, this,
            &RootWidget::on_write_csv_button_click);
    connect(_actionbar, &MyActionBar::previous_icon_pressed, this,
            &RootWidget::on_previous_icon_click);

    _toggle_menus_state();
}

void RootWidget::_create_screens(fetch_data_from_web::Fetcher fetcher)
{
    // The data management screen comes first: constructing it loads the draw table. The others
    // are built when first opened, each refreshing itself from the table as it comes in, so the
    // window appears sooner.
    _main_screen = new MainScreen(_shared_vars, std::move(fetcher), QStringLiteral("main_screen"));
    _screen_manager->add_widget(_main_screen);
    _screen_manager->add_widget_factory(QStringLiteral("ball_sets_screen"), [this] {
        return new BallSetsScreen(_shared_vars, QStringLiteral("ball_sets_screen"));
    });
    _screen_manager->add_widget_factory(QStringLiteral("by_ball_set_screen"), [this] {
        return new ByBallSetScreen(_shared_vars, QStringLiteral("by_ball_set_screen"));
    });
    _screen_manager->add_widget_factory(QStringLiteral("number_analysis_screen"), [this] {
        return new NumberAnalysisScreen(_shared_vars, QStringLiteral("number_analysis_screen"));
    });
    _screen_manager->add_widget_factory(QStringLiteral("version_info_screen"), [] {
        return new VersionInfoScreen(QStringLiteral("version_info_screen"));
    });
}

void RootWidget::on_main_screen_button_click()
{
    _switch_to(QStringLiteral("main_screen"), toolkit::SlideDirection::Up);
}

void RootWidget::on_ball_sets_info_button_click()
{
    _switch_to(QStringLiteral("ball_sets_screen"), toolkit::SlideDirection::Down);
}

void RootWidget::on_by_ball_set_button_click()
{
    _switch_to(QStringLiteral("by_ball_set_screen"), toolkit::SlideDirection::Down);
}

void RootWidget::on_number_analysis_button_click()
{
    _switch_to(QStringLiteral("number_analysis_screen"), toolkit::SlideDirection::Down);
}

void RootWidget::_switch_to(const QString& screen, toolkit::SlideDirection direction)
{
    _screen_manager->set_transition(direction);
    _screen_manager->set_current(screen);
    _toggle_menus_state();
}

void RootWidget::on_previous_icon_click()
{
    if (_screen_manager->current() == QStringLiteral("version_info_screen")) {
        _screen_manager->set_transition(toolkit::SlideDirection::Right);
        _screen_manager->set_current(_prev_screen);
    } else if (!_screen_manager->current().isEmpty()) {
        _prev_screen = _screen_manager->current();
        _screen_manager->set_transition(toolkit::SlideDirection::Left);
        _screen_manager->set_current(QStringLiteral("version_info_screen"));
    }
    _toggle_menus_state();
}

void RootWidget::on_write_csv_button_click()
{
    _main_screen->show_save_file_dialog();
}

void RootWidget::_toggle_menus_state()
{
    const QString current = _screen_manager->current();
    _actionbar->main_screen_button()->setEnabled(current != QStringLiteral("main_screen"));
    _actionbar->ball_set_button()->setEnabled(current != QStringLiteral("ball_sets_screen"));
    _actionbar->occurrence_rate_button()->setEnabled(current
                                                     != QStringLiteral("by_ball_set_screen"));
    _actionbar->number_analysis_button()->setEnabled(current
                                                     != QStringLiteral("number_analysis_screen"));
    _actionbar->write_csv_button()->setEnabled(current == QStringLiteral("main_screen"));
    _actionbar->set_version_shown(current == QStringLiteral("version_info_screen"));
}
