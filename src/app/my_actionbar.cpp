#include "app/my_actionbar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "toolkit/resources.h"

namespace {

QPushButton* make_button(const QString& text, const QString& id)
{
    auto* button = new QPushButton(text);
    button->setObjectName(id);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return button;
}

}  // namespace

MyActionBar::MyActionBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("actionbar"));
    setFixedHeight(kBarHeight);
    setStyleSheet(QStringLiteral(
        "QPushButton { color: white; border: none; padding: 0 12px; background: transparent; }"
        "QPushButton:hover { background: rgba(255, 255, 255, 30); }"
        "QPushButton:pressed { background: rgba(51, 164, 223, 160); }"
        "QPushButton:disabled { color: rgba(255, 255, 255, 90); }"
        "QToolButton { border: none; background: transparent; }"));

    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(8, 0, 8, 0);
    box->setSpacing(0);

    _app_icon = new QToolButton;
    _app_icon->setObjectName(QStringLiteral("app_icon"));
    // The icon has no text: a reader names it by what it opens.
    _app_icon->setAccessibleName(QStringLiteral("バージョン情報"));
    _app_icon->setIcon(QIcon(toolkit::resource_find(QStringLiteral("image_256.png"))));
    _app_icon->setIconSize(QSize(32, 32));
    _app_icon->setFocusPolicy(Qt::NoFocus);
    connect(_app_icon, &QToolButton::pressed, this, &MyActionBar::previous_icon_pressed);
    box->addWidget(_app_icon);
    box->addStretch(1);

    _main_screen_button =
        make_button(QStringLiteral("データ管理画面"), QStringLiteral("main_screen_button"));
    _ball_set_button =
        make_button(QStringLiteral("セット球情報画面"), QStringLiteral("ball_set_button"));
    _occurrence_rate_button =
        make_button(QStringLiteral("セット球別集計画面"), QStringLiteral("occurrence_rate_button"));
    _number_analysis_button =
        make_button(QStringLiteral("数字分析"), QStringLiteral("number_analysis_button"));
    _write_csv_button =
        make_button(QStringLiteral("CSV ファイル出力"), QStringLiteral("write_csv_button"));
    for (QPushButton* b : {_main_screen_button, _ball_set_button, _occurrence_rate_button,
                           _number_analysis_button, _write_csv_button})
        box->addWidget(b);
}

void MyActionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(43, 43, 43));
    painter.fillRect(QRect(0, height() - 2, width(), 2), QColor(51, 164, 223));
}
