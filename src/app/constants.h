#pragma once

// The application's fixed values. Nothing reads a configuration file, a command line or the
// environment: these are the whole configuration.
namespace constants {

inline constexpr const char* PRODUCT_NAME = "Orvinda";
inline constexpr const char* VERSION = ORVINDA_VERSION;
// Short enough to fit on one line of the version screen, whose font grows with the line's width.
inline constexpr const char* COPYRIGHT = "© 2026 The Orvinda developers";
// The data file, relative to the working directory.
inline constexpr const char* PARQUET_PATH = "loto6.parquet";
// Host of the results web site; the results page is fetched from it over plain HTTP. A build
// setting (the CMake cache variable ORVINDA_RESULTS_HOST), so that a package can fetch from a real
// site; defined in the generated results_host.cpp.
extern const char* const RESULTS_HOST;

}  // namespace constants
