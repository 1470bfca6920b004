#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

#include "draws/draw_table.h"
#include "draws/error.h"

// The CSV export of the draw table.
namespace csv_file {

// The export's bytes for `table`: the UTF-8 byte-order mark; a header line of the nine base column
// names; then one line per row, in table order, with the row's nine base values. Fields are
// separated by commas and every line, the last included, ends with a line feed. Numbers are plain
// decimals; a ball set is enclosed in double quotes, its own quotes doubled, only when it holds a
// comma, a double quote or a line break. The two list columns are left out. Fails with NoColumns
// for the table without columns; the table with columns and no rows gives the header alone.
std::expected<QByteArray, Error> text(const DrawTable& table);

// Writes text(table) to `path`, replacing the file there as a whole or not at all (a failure midway
// leaves the old file as it was). Fails with NoColumns for the table without columns, creating or
// changing nothing, and with WriteFailed when the file cannot be written (a missing folder, a path
// that names a folder, no room). Prints nothing.
std::expected<void, Error> write(const QString& path, const DrawTable& table);

}  // namespace csv_file
