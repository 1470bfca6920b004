#pragma once

// The dialog package: modal dialog boxes built on the toolkit's popup and window keyboard.

namespace my_dialogs {

// The package's own version, part of the interface it offers its users. It is not the
// application's version (constants::VERSION, set by the build) and moves on its own.
inline constexpr const char* VERSION = "1.0.0.0";

// Initialises the package: registers its embedded icons with the resource system and adds the
// directory `my_dialogs/images` (through get_resource_path) to the toolkit's resource directories,
// so that the dialogs name their icons by file name. Call it once at start-up, before any dialog
// is created; calling it again does no harm.
void init();

}  // namespace my_dialogs
