#pragma once

#include <QWidget>

class QPushButton;
class QToolButton;

// The bar across the top of the window: the application icon at the left, then the buttons that
// switch screens and the one that exports the table.
class MyActionBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 48;

    explicit MyActionBar(QWidget* parent = nullptr);

    QToolButton* app_icon() const { return _app_icon; }
    QPushButton* main_screen_button() const { return _main_screen_button; }
    QPushButton* ball_set_button() const { return _ball_set_button; }
    QPushButton* occurrence_rate_button() const { return _occurrence_rate_button; }
    QPushButton* number_analysis_button() const { return _number_analysis_button; }
    QPushButton* write_csv_button() const { return _write_csv_button; }

signals:
    void previous_icon_pressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* _app_icon;
    QPushButton* _main_screen_button;
    QPushButton* _ball_set_button;
    QPushButton* _occurrence_rate_button;
    QPushButton* _number_analysis_button;
    QPushButton* _write_csv_button;
};
