#pragma once

#include <QtGlobal>

#include "fetch/fetch_data_from_web.h"

// The boundary of the loadable fetch module: the one symbol it exports and the table of functions
// that symbol hands out. The module and the program that loads it are built together from the same
// sources by the same compiler, so C++ types cross the boundary as they are; the version number
// only guards against a module left over from another build.
namespace fetch_module {

// Raised whenever the table or anything that crosses the boundary changes: the signature of
// fetch_data_from_web, FetchLimits, DrawRecord or Error.
constexpr quint32 kAbiVersion = 1;

struct Table {
    // First, and of a fixed size, so that a loader reads it whatever version the rest is of.
    quint32 abi_version;
    decltype(&fetch_data_from_web::fetch_data_from_web) fetch;
};

// The name the loader resolves; it is the name of the function declared below.
constexpr char kEntryPoint[] = "orvinda_fetch_module_table";
using EntryPoint = const Table* (*)();

}  // namespace fetch_module

// The module's entry point: prepares the fetcher's libraries (the HTML parser's global state) and
// returns the table, which lives as long as the module stays loaded. Safe to call from any thread,
// more than once.
extern "C" const fetch_module::Table* orvinda_fetch_module_table();
