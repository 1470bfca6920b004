#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Runs `fn` with the process's standard output sent to a file and returns what it printed.
QString capture_stdout(const std::function<void()>& fn);

// The lines the program printed in `out`, without the test framework's own log lines (QWARN,
// QDEBUG, QINFO), which share standard output; each must have ended with a line break, else the
// last entry is the unfinished rest prefixed with "unfinished: ".
QStringList program_lines(const QString& out);
