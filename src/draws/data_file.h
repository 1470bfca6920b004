#pragma once

#include <QString>

#include "draws/draw_table.h"

namespace parquet {
struct Table;
}

// The data file: the draw table stored as Parquet with Zstandard compression.
namespace data_file {

struct LoadResult {
    enum class Status {
        Loaded,
        NotFound,
        Failed
    };
    Status status = Status::NotFound;
    DrawTablePtr table = DrawTable::without_columns();
    QString error;  // what went wrong, for Failed
};

// Reads the draw table from `path`. A missing file gives NotFound; any other failure gives Failed,
// prints the error as one line on standard output and remembers the path, so that a later save
// moves the unreadable file aside instead of overwriting it. The table is the table without columns
// unless the status is Loaded.
LoadResult load(const QString& path);

// Writes `table` to `path` atomically: either the old file or the complete new one remains, even if
// the process dies or the disk fills up midway. A file that failed to load earlier in this run is
// first renamed beside itself. The table without columns writes nothing. Failures print one line on
// standard output; returns whether the file now holds the table.
bool save(const QString& path, const DrawTable& table);

// Conversions between the draw table and the file's columns. The reader accepts integer columns of
// any width or signedness whose values fit, in any order, and derives missing list columns;
// anything it cannot take without loss throws parquet::Error.
DrawTablePtr from_parquet(const parquet::Table& table);
parquet::Table to_parquet(const DrawTable& table);

}  // namespace data_file
