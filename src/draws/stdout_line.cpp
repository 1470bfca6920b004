/*
 * Writes UTF-8 whatever the locale, newline included, in a single fwrite call.
 */
#include "draws/stdout_line.h"

#include <cstdio>

void print_stdout_line(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
