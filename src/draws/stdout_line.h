#pragma once

#include <QString>

// Prints one line on standard output and flushes it. The application's few console lines go here
// rather than through Qt's logging, which packaged builds switch off.
void print_stdout_line(const QString& line);
