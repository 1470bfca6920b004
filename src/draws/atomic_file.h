#pragma once

#include <QByteArrayView>
#include <QString>

#include <expected>

// Replacing a file as a whole or not at all, for the data file and the CSV export.
namespace atomic_file {

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it over `path`,
// then flushes the folder, so that a crash, a full disk or an error midway leaves the file that
// stood at `path` as it was (or no file, where there was none) and no temporary file behind. A
// path that names a folder fails without touching it. On failure returns the reason, one line of
// English for a message. Prints nothing.
std::expected<void, QString> replace(const QString& path, QByteArrayView bytes);

}  // namespace atomic_file
