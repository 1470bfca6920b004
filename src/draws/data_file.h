#pragma once

#include <QString>
#include <QStringList>

#include <expected>

#include "draws/draw_table.h"
#include "draws/error.h"

namespace parquet {
struct Table;
struct TableView;
}  // namespace parquet

// The data file: the draw table stored as Parquet with Zstandard compression.
namespace data_file {

// What a successful save did besides writing the file.
struct SaveReport {
    // Where a file that failed to load earlier in this run was moved before the save; empty when
    // no such file stood at the path.
    QString moved_aside_to;
};

// Reads the draw table from `path`. Fails with MissingFile when there is no file, else with
// UnreadableFile; after that failure the path is remembered, so that a later save moves the
// unreadable file aside instead of overwriting it. A file that reads but holds columns of a kind
// the table cannot carry (booleans, floats, timestamps, ...) gives the table without them, their
// names in `dropped_columns`, and is remembered the same way, so that nothing of it is lost.
// Prints nothing.
std::expected<DrawTablePtr, Error> load(const QString& path,
                                        QStringList* dropped_columns = nullptr);

// Writes `table` to `path` atomically: either the old file or the complete new one remains, even if
// the process dies or the disk fills up midway. A file that failed to load earlier in this run is
// first renamed beside itself. Fails with NoColumns for the table without columns (writing
// nothing) and with WriteFailed when the file or the move could not be made. Prints nothing.
std::expected<SaveReport, Error> save(const QString& path, const DrawTable& table);

// Writes `table` to a new file in `folder` named `file_name` + ".unsaved-YYYYMMDD-HHMMSS" (local
// time; "-2", "-3" and so on appended when that is taken), never over an existing file: where a
// session's table goes when its own file cannot be written. Gives the path written. Fails with
// NoColumns for the table without columns and with WriteFailed. Prints nothing.
std::expected<QString, Error> save_unsaved_copy(const QString& folder, const QString& file_name,
                                                const DrawTable& table);

// Conversions between the draw table and the file's columns. The reader accepts integer columns of
// any width or signedness whose values fit, in any order, and derives missing list columns;
// anything it cannot take without loss throws parquet::Error. Rows come out ascending by `times`
// (stable), as every reader of the table expects. Columns other than the eleven are carried along
// and written back after them, in their order. Columns already of the table's own
// types are taken over, not copied.
DrawTablePtr from_parquet(parquet::Table table);
// The table's columns as the file holds them, seen in place: valid while `table` lives.
parquet::TableView to_parquet(const DrawTable& table);

}  // namespace data_file
