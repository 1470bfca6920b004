#pragma once

#include <QString>

#include "app/shared_vars.h"
#include "draws/number_analysis.h"
#include "toolkit/screen.h"

class DataGrid;
class NumberChart;
class QLabel;
class QPushButton;
namespace toolkit {
class StatusLine;
class Spinner;
}  // namespace toolkit

// The number analysis screen: for the draws chosen by ball set, range and bonus, a bar chart of
// the 43 numbers' counts against a fair draw's expectation and 95 % band, a grid of each number's
// count, expectation, standard score and absences, and a verdict on whether the spread as a whole
// is ordinary for a fair draw. The chart can be saved as a PNG picture that names the choice and
// holds the verdict; the status line at the foot says where it went.
class NumberAnalysisScreen : public toolkit::Screen {
    Q_OBJECT
public:
    NumberAnalysisScreen(SharedVars& shared_vars,
                         const QString& name = QStringLiteral("number_analysis_screen"),
                         QWidget* parent = nullptr);

    void on_pre_enter() override;

    void on_spinner_ball_set_text_change();
    void on_spinner_range_text_change();
    void on_spinner_include_bonus_text_change();
    void on_save_image_button_click();

    // The choice the selectors make, and the analysis now shown.
    number_analysis::Selection selection() const;
    const number_analysis::Analysis& analysis() const { return _analysis; }

    // The title of a saved picture, in two lines: what it shows, then the ball set, range and bonus
    // choice.
    QString picture_title() const;

    // The verdict for an analysis, as the screen words it.
    static QString verdict_text(const number_analysis::Analysis& analysis);

    static const QString kAllBallSets;

private:
    QWidget* _build_selectors();
    QWidget* _build_chart_column();
    QWidget* _build_grid_column();
    void _setup_widget_references();
    void _calculation();
    void _display_status(const QString& message);

    SharedVars& _shared_vars;
    number_analysis::Analysis _analysis;
    toolkit::Spinner* _spinner_ball_set = nullptr;
    toolkit::Spinner* _spinner_range = nullptr;
    toolkit::Spinner* _spinner_include_bonus = nullptr;
    QPushButton* _button_save_image = nullptr;
    NumberChart* _number_chart = nullptr;
    QLabel* _label_verdict = nullptr;
    toolkit::StatusLine* _label_status = nullptr;
    DataGrid* _datagrid_number_analysis = nullptr;
};
