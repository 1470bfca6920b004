#pragma once

#include <QString>
#include <QStringList>

namespace toolkit {

// The list of resource directories through which images and fonts are named by file name alone.
// Directories may be plain paths or resource-system paths (":/...").

// Appends `directory` to the list; a directory already listed is not added twice.
void resource_add_path(const QString& directory);
void resource_remove_path(const QString& directory);
QStringList resource_paths();

// The path of `name`: an absolute or resource-system path that exists is returned as it is; a
// relative name is looked up in each listed directory in order. Empty when nothing is found.
QString resource_find(const QString& name);

// Registers the font file at `path` (a file, or an embedded resource path) and makes its family the
// application's default font. An uncompressed embedded font is handed over where the executable
// holds it, since reading it through a file would first copy its megabytes. False when the font
// cannot be registered; the default font is then left as it was.
bool set_default_font(const QString& path);

// How a package tells a packaged build (resources embedded in the program) from a run out of the
// build tree: whether `marker`, a path relative to the resource root, is embedded. The application
// and the dialog package each name a marker of their own and ask through this one function.
bool is_embedded(const QString& marker);

// `relative_path` inside the resource system (":/...") when `packaged`, otherwise against the
// current working directory (not the program's directory); always an absolute, clean path.
QString resolve_resource_path(const QString& relative_path, bool packaged);

}  // namespace toolkit
