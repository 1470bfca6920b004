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

}  // namespace toolkit
