#pragma once

#include <QString>

namespace my_dialogs {

// The dialog package's own resource lookup. When the program embeds its resources (the package's
// icons are then in the resource system, after init()), `relative_path` is resolved inside the
// resource system (":/" + relative_path); otherwise against the current working directory.
QString get_resource_path(const QString& relative_path);

}  // namespace my_dialogs
