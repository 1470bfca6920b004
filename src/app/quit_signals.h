#pragma once

#include <QObject>

class QSocketNotifier;

// Turns a terminate, interrupt or hang-up signal (SIGTERM, SIGINT, SIGHUP: `kill`, Ctrl+C in the
// starting terminal, the end of a login session) into the Qt signal `received`, delivered on the
// thread that created the object, so that the application can close its window and save as on any
// close. The signal handler only writes the signal's number into a socket pair, which is all a
// handler may safely do; a socket notifier reads it in the event loop. Each kind is caught once:
// a second signal of the same kind ends the process as it would have without this object, for a
// user who insists. One instance at a time; the destructor restores the previous handlers. Does
// nothing where these signals do not exist.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

signals:
    void received(int signal_number);

private:
    void _read_pending();

    QSocketNotifier* _notifier = nullptr;
};
