#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

// A program of the application (the shipped executable, or a test's stand-in for it) run as a child
// process on the offscreen platform, with a scratch home folder and a scratch configuration folder
// of its own, so that it never reads or writes the user's. What it prints is collected.
class AppProcess : public QObject {
    Q_OBJECT
public:
    AppProcess();
    // Kills a child still running.
    ~AppProcess() override;

    // Starts `program` in `working_dir` with `arguments`; `environment` adds to (or overrides) the
    // scratch environment. Returns whether it started.
    bool start(const QString& program, const QStringList& arguments, const QString& working_dir,
               const QProcessEnvironment& environment = {});
    // Waits up to `timeout_ms` for the child to end by itself; false if it still runs.
    bool wait_for_end(int timeout_ms);
    // Whether the child has a handler of its own for `signal_number`: the application installs its
    // handlers just before its event loop runs (Linux reports them in /proc).
    bool catches(int signal_number) const;
    // Sends `signal_number` to the child; true when it was sent.
    bool send(int signal_number) const;

    QProcess& process() { return _process; }
    QByteArray output() const { return _output; }
    QByteArray error_output() const { return _error_output; }
    QString home() const { return _home.path(); }
    // The folder the child takes as XDG_CONFIG_HOME.
    QString config_dir() const;
    // Where the child keeps its settings file.
    QString settings_path() const;

private:
    QTemporaryDir _home;
    QProcess _process;
    QByteArray _output;
    QByteArray _error_output;
};

// The inode of the file at `path`, 0 when there is none: a file the application saved anew (it
// writes a new file in the old one's place) has a new one.
ino_t file_inode(const QString& path);
