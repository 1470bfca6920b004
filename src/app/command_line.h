#pragma once

#include <QStringList>

#include <optional>

// The program's command line: `orvinda [FOLDER]`, with --help and --version. Qt's own options
// (-platform and the like) are taken out by the application object before this sees the arguments.
namespace command_line {

// Reads `arguments` (as QCoreApplication::arguments() gives them, the program first) and acts on
// them: --help and --version print on standard output; an unknown option, a second folder or a
// FOLDER that is not an existing folder prints one line on standard error; a FOLDER becomes the
// working directory, so that the data file and everything kept beside it are read and written
// there. Returns the exit code when the program should end now, without a window, and nothing
// when it should run. Needs the application object.
std::optional<int> apply(const QStringList& arguments);

// Whether the command line `argc`, `argv` (as main() receives it) asks for --help or --version and
// nothing the program cannot take: that needs no GUI platform, so it is answered without one (also
// where no display can be reached). Qt's own options do not parse here; with them the GUI starts.
// --help-all lists the GUI's options and so needs the GUI too. Needs no application object.
bool asks_for_text_only(int argc, char* argv[]);

}  // namespace command_line
