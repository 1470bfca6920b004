#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <expected>
#include <future>

#include "app/shared_vars.h"
#include "draws/data_file.h"
#include "draws/error.h"

// Writes the draw table to the data file soon after it changes, so that a crash, a kill or a power
// cut loses at most the last moment's edits rather than the whole session.
//
// The first change after a quiet spell starts a clock of `delay`; changes within it ride along, so
// a burst of edits is one write, and a steady stream of them is still written once per `delay`.
// When the clock runs out, the table held at that moment (immutable, so nothing is copied) goes to
// a worker thread, which writes it through the data file's atomic replace: the window never waits
// for a large table. A change made while a save runs is written by one more save right after it.
//
// Lives on the GUI thread, as does everything it reads of `shared_vars`.
class TableSaver : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDelay{1000};

    TableSaver(SharedVars& shared_vars, QString path, std::chrono::milliseconds delay = kDelay,
               QObject* parent = nullptr);
    // Waits for a save in progress.
    ~TableSaver() override;

    // To be called after each replacement of `shared_vars.df` that should reach the disk.
    void table_changed();
    // Drops a save that is only scheduled and waits for one in progress, reporting its outcome
    // before returning; for the save at close, which writes the table itself afterwards.
    void finish();
    // Whether a save is scheduled or in progress.
    bool busy() const { return _timer.isActive() || _running.valid(); }

signals:
    // A save has replaced the file; `moved_aside_to` names where an unreadable file that stood
    // there went first (empty when none did).
    void saved(const QString& moved_aside_to);
    // A save failed after the last one succeeded (or after none had run yet): said once for a run
    // of failures, which the next change and the close try again.
    void save_failed(const Error& error);

private:
    void _start_save();
    // Takes the outcome of the save in progress (waiting for it if needed) and reports it.
    void _collect();
    void _report(const std::expected<data_file::SaveReport, Error>& result);

    SharedVars& _shared_vars;
    QString _path;
    QTimer _timer;
    std::future<std::expected<data_file::SaveReport, Error>> _running;
    bool _again = false;    // a change came while a save was running
    bool _failing = false;  // the last save failed and has been reported
};
