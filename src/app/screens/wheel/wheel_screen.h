#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "app/shared_vars.h"
#include "toolkit/screen.h"
#include "wheels/wheel.h"
#include "wheels/wheel_search.h"

class DataGrid;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
namespace toolkit {
class Spinner;
class StatusLine;
class TextField;
}  // namespace toolkit

// The wheel screen: the player picks a pool of 7 to 30 numbers (typed, or from 43 toggles that
// show how often each number was drawn) and a guarantee "t if m"; the program searches for as few
// six-number tickets as it can find that meet it, on a worker thread with progress and a cancel,
// and proves the wheel by testing every m-subset of the pool before it says the guarantee holds.
// Beside the tickets: their number and cost, the Schönheim bound and the best known size. A wheel
// typed in or imported from a CSV file is checked the same way; the tickets shown are exported to
// a CSV file through the same dialog and encoding as the draw table's export.
class WheelScreen : public toolkit::Screen {
    Q_OBJECT
public:
    WheelScreen(SharedVars& shared_vars, const QString& name = QStringLiteral("wheel_screen"),
                QWidget* parent = nullptr);
    ~WheelScreen() override;

    void on_pre_enter() override;

    void on_text_pool_text_change();
    void on_toggle_number_click(int number);
    void on_spinner_guarantee_text_change();
    void on_build_button_click();
    void on_cancel_button_click();
    void on_check_button_click();
    void on_import_button_click();
    void on_export_button_click();
    // Adds the wheel's tickets to the player's own (the 当選照合 screen's), named "組み合わせ 1"
    // and on, when they fit in its 100; the status line says what was done.
    void on_to_tickets_button_click();

    // The pool the toggles show, and the guarantee the selectors name.
    wheels::NumberMask pool() const { return _pool; }
    wheels::Guarantee guarantee() const;
    // The tickets shown, and whether a build runs.
    const std::vector<wheels::NumberMask>& tickets() const { return _tickets; }
    bool is_building() const { return _worker.joinable() && !_build_done; }

    // The search's time budget when "2 秒" is chosen; tests and people may pick longer ones.
    static constexpr int kDefaultBudgetSeconds = 2;
    // The grid lists at most this many tickets; the export writes them all.
    static constexpr int kMaxListedTickets = 10000;

    // The note on what a wheel does for the money spent, shown once on the screen.
    static const QString kNote;

signals:
    // A build ended (finished, cancelled or cut short) and its outcome is on the screen.
    void build_finished();

private:
    QWidget* _build_pool_column();
    QWidget* _build_result_column();
    void _setup_widget_references();
    void _refresh_counts();
    void _set_pool(wheels::NumberMask pool);
    void _update_build_state();
    void _finish_build(const wheels::SearchResult& search, const wheels::CheckResult& check);
    void _show_progress(const wheels::SearchProgress& p);
    void _show_wheel(std::vector<wheels::NumberMask> tickets, const wheels::CheckResult& check,
                     wheels::NumberMask pool, const QString& heading);
    void _check_text(const QString& text);
    void _write_csv(const QString& path);
    void _display_status(const QString& message);
    QString _pool_problem() const;

    SharedVars& _shared_vars;
    wheels::NumberMask _pool = 0;
    std::vector<wheels::NumberMask> _tickets;
    std::array<int, 44> _counts{};  // how often each number was drawn, by number

    std::thread _worker;
    std::shared_ptr<std::atomic<bool>> _cancel;
    bool _build_done = true;
    int _tickets_so_far = 0;  // of the smallest full wheel the running search has reported

    toolkit::TextField* _text_pool = nullptr;
    std::array<QPushButton*, 44> _toggles{};  // by number; [0] unused
    toolkit::Spinner* _spinner_t = nullptr;
    toolkit::Spinner* _spinner_m = nullptr;
    QSpinBox* _spin_cap = nullptr;
    toolkit::Spinner* _spinner_budget = nullptr;
    QPushButton* _button_build = nullptr;
    QPushButton* _button_cancel = nullptr;
    QProgressBar* _progress_build = nullptr;
    QLabel* _label_result = nullptr;
    QLabel* _label_size = nullptr;
    DataGrid* _datagrid_wheel = nullptr;
    QPlainTextEdit* _text_tickets = nullptr;
    QPushButton* _button_check = nullptr;
    QPushButton* _button_import = nullptr;
    QPushButton* _button_export = nullptr;
    QPushButton* _button_to_tickets = nullptr;
    toolkit::StatusLine* _label_status = nullptr;
};
