#include "my_dialogs/helper.h"

#include "toolkit/resources.h"

namespace my_dialogs {

QString get_resource_path(const QString& relative_path)
{
    // The package's icons are embedded wherever the package is linked, after init(): finding them
    // means the program runs with embedded resources.
    return toolkit::resolve_resource_path(
        relative_path, toolkit::is_embedded(QStringLiteral("my_dialogs/images")));
}

}  // namespace my_dialogs
