#pragma once

#include <QString>

#include "app/shared_vars.h"
#include "draws/pattern_analysis.h"
#include "toolkit/screen.h"

class DataGrid;
class DataGridPatternAnalysisHeader;
class PatternChart;
class QLabel;
class QPushButton;
namespace toolkit {
class Spinner;
class StatusLine;
}  // namespace toolkit

// The pattern analysis screen: for one pattern players count (奇数・偶数, 合計値, 連番, 引っ張り,
// ...) and the draws chosen by ball set, range and bonus, a bar chart of how often each value came
// up beside a fair draw's exact chance of it, a grid of the counts, shares, expected counts and
// standard scores, and a verdict on whether the pattern is unusual for a fair draw. The chart can
// be saved as a PNG picture that names the choice and holds the verdict; the status line at the
// foot says where it went.
class PatternAnalysisScreen : public toolkit::Screen {
    Q_OBJECT
public:
    PatternAnalysisScreen(SharedVars& shared_vars,
                          const QString& name = QStringLiteral("pattern_analysis_screen"),
                          QWidget* parent = nullptr);

    void on_pre_enter() override;

    void on_spinner_pattern_text_change();
    void on_spinner_ball_set_text_change();
    void on_spinner_range_text_change();
    void on_spinner_include_bonus_text_change();
    void on_save_image_button_click();

    // The choice the selectors make, and the analysis now shown.
    pattern_analysis::Selection selection() const;
    const pattern_analysis::Analysis& analysis() const { return _analysis; }

    // The title of a saved picture, in two lines: what it shows, then the ball set, range and bonus
    // choice.
    QString picture_title() const;

    // The verdict for an analysis, as the screen words it.
    static QString verdict_text(const pattern_analysis::Analysis& analysis);

private:
    QWidget* _build_selectors();
    QWidget* _build_chart_column();
    QWidget* _build_grid_column();
    void _setup_widget_references();
    void _calculation();
    void _display_status(const QString& message);

    SharedVars& _shared_vars;
    pattern_analysis::Analysis _analysis;
    toolkit::Spinner* _spinner_pattern = nullptr;
    toolkit::Spinner* _spinner_ball_set = nullptr;
    toolkit::Spinner* _spinner_range = nullptr;
    toolkit::Spinner* _spinner_include_bonus = nullptr;
    QPushButton* _button_save_image = nullptr;
    PatternChart* _pattern_chart = nullptr;
    QLabel* _label_chart_caption = nullptr;
    QLabel* _label_verdict = nullptr;
    toolkit::StatusLine* _label_status = nullptr;
    DataGrid* _datagrid_pattern_analysis = nullptr;
    DataGridPatternAnalysisHeader* _grid_header = nullptr;
};
