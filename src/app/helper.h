#pragma once

#include <QString>

// Whether this program carries its resources inside itself (the shipped executable does).
bool is_packaged();

// The absolute path of a resource: inside the embedded resources when packaged, otherwise under the
// current working directory (not the program's directory).
QString get_resource_path(const QString& relative_path);
