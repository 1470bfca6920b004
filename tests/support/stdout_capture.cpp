/*
 * Swaps file descriptor 1 for a temporary file around a call, then splits what was caught into
 * lines.
 */
#include "support/stdout_capture.h"

#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

QString capture_stdout(const std::function<void()>& fn)
{
    // Text buffered earlier must go to the real output, not into the sink.
    std::fflush(stdout);
    QTemporaryFile sink;
    if (!sink.open())
        qFatal("cannot create the stdout sink");
    const int saved = ::dup(1);
    ::dup2(sink.handle(), 1);
    fn();
    // Flushed before the descriptor is restored, or buffered text would miss the sink.
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    sink.seek(0);
    return QString::fromUtf8(sink.readAll());
}

QStringList program_lines(const QString& out)
{
    QStringList lines = out.split(u'\n');
    // Empty if the output ended with a line break.
    const QString rest = lines.takeLast();
    lines.removeIf([](const QString& line) {
        return line.startsWith(u"QWARN  : ") || line.startsWith(u"QDEBUG : ")
               || line.startsWith(u"QINFO  : ");
    });
    if (!rest.isEmpty())
        lines.append(QStringLiteral("unfinished: ") + rest);
    return lines;
}
