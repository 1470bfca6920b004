#pragma once

#include "draws/draw_table.h"

// The state every screen shares: the current draw table. A table stored here is never changed in
// place; each change assigns a new table, so whoever took the pointer keeps a consistent table.
// Read and assigned on the GUI thread only.
struct SharedVars {
    DrawTablePtr df = DrawTable::without_columns();
};
