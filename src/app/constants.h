#pragma once

// The application's fixed values. What a user may change lives in the settings file
// (app/app_settings.h); the data folder may be given on the command line (app/command_line.h).
namespace constants {

inline constexpr const char* PRODUCT_NAME = "Orvinda";
inline constexpr const char* VERSION = ORVINDA_VERSION;
// Short enough to fit on one line of the version screen, whose font grows with the line's width.
inline constexpr const char* COPYRIGHT = "© 2026 The Orvinda developers";
// The data file, relative to the working directory.
inline constexpr const char* PARQUET_PATH = "loto6.parquet";
// The window's icon and the application's mark, found through the resource directories.
inline constexpr const char* kWindowIconFile = "favicon.ico";
inline constexpr const char* kMarkImageFile = "image_256.png";
// The program's name on the command line, in its window class and in its settings file's name.
inline constexpr const char* kApplicationName = "orvinda";
// Host of the results web site; the results page is fetched from it over plain HTTP. A build
// setting (the CMake cache variable ORVINDA_RESULTS_HOST), so that a package can fetch from a real
// site, and the default of the user's own setting; defined in the generated results_host.cpp.
extern const char* const RESULTS_HOST;
// The build setting's default, which stands for "no site chosen yet": never contacted.
extern const char* const kResultsHostPlaceholder;

}  // namespace constants
