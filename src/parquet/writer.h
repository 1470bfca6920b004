#pragma once

#include <string>
#include <vector>
#include <cstdint>

#include "parquet/table.h"

namespace parquet {

// Writes `table` as a Parquet file with every column chunk compressed with Zstandard. Integer columns
// are written as INT32 (bit_width <= 32) or INT64 with the INTEGER logical type and the matching
// converted type; strings as BYTE_ARRAY with STRING/UTF8; lists in the standard three-level LIST
// structure. The same table always gives the same bytes. Throws Error on an inconsistent table.
std::vector<uint8_t> write_buffer(const Table& table);
// Writes to `path` (not atomically; callers that need atomicity write the buffer themselves).
void write_file(const std::string& path, const Table& table);

}  // namespace parquet
