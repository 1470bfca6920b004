// Turns the flattened schema of a file into the columns this library understands: one leaf per
// top-level field, with its levels and how its integers are annotated.
#pragma once

#include <string>
#include <vector>

#include "parquet/file_metadata.h"
#include "parquet/table.h"

namespace parquet {

struct LeafColumn {
    std::string name;               // the top-level field
    std::vector<std::string> path;  // names from the top-level field down to the leaf
    ColumnType type;
    int max_def = 0;
    int max_rep = 0;
    // Definition-level thresholds: at or above `def_row_present` the row's value (or list) is not
    // null; for lists, at or above `def_element` the entry is an element of the list.
    int def_row_present = 0;
    int def_element = 0;
    // A plain top-level value of a kind this library cannot hold (left out when the caller asks).
    bool skipped = false;
};

// Throws Error for a schema that is malformed or holds columns of other kinds; with
// `skip_unsupported`, a plain (not nested) top-level column of another kind is marked skipped
// instead.
std::vector<LeafColumn> interpret_schema(const std::vector<meta::SchemaElement>& schema,
                                         bool skip_unsupported = false);

}  // namespace parquet
