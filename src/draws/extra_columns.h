#pragma once

#include <cstddef>

#include "parquet/table.h"

// Columns of the data file that the draw table does not know (a note, a date, a prize amount that
// the user added with another tool): carried row by row through every change, so that a save
// writes them back as they were. The rows a change takes over keep their values; the rows it adds
// hold nulls.
namespace extra_columns {

// Throws std::invalid_argument when `column` does not hold exactly `rows` rows.
void check(const parquet::Column& column, size_t rows);
// A column of the same name and type as `column`, without rows.
parquet::Column empty_like(const parquet::Column& column);
// Appends rows [first, first + count) of `source` to `out`, which has its type.
void append_rows(parquet::Column& out, const parquet::Column& source, size_t first, size_t count);
// Appends one null row; the column becomes nullable.
void append_null(parquet::Column& out);
// Drops the presence flags of a column that turned out to hold no null.
void finish(parquet::Column& out);

}  // namespace extra_columns
