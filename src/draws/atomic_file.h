#pragma once

#include <QByteArrayView>
#include <QString>

#include <expected>

// Writing a file as a whole or not at all, for the data file and the CSV export.
namespace atomic_file {

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it over `path`,
// then flushes the folder, so that a crash, a full disk or an error midway leaves the file that
// stood at `path` as it was (or no file, where there was none) and no temporary file behind. A
// path that names a folder fails without touching it. On failure returns the reason, one line of
// English for a message. Prints nothing.
std::expected<void, QString> replace(const QString& path, QByteArrayView bytes);

// Writes `bytes` to a new file named `path`, or `path` followed by "-2", "-3" and so on when that
// name is taken, never replacing a file: the bytes go to a temporary file beside it, are flushed to
// disk and then take a free name. Gives the path written, or the reason it could not be.
std::expected<QString, QString> create_new(const QString& path, QByteArrayView bytes);

}  // namespace atomic_file
