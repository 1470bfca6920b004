#include "my_dialogs/helper.h"

#include <QDir>
#include <QFileInfo>

namespace my_dialogs {

namespace {

// The package's icons are embedded in the program; finding them there means the program runs
// with embedded resources.
bool resources_embedded()
{
    return QFileInfo(QStringLiteral(":/my_dialogs/images")).isDir();
}

}  // namespace

QString get_resource_path(const QString& relative_path)
{
    if (resources_embedded())
        return QStringLiteral(":/") + QDir::cleanPath(relative_path);
    return QDir::cleanPath(QDir::current().absoluteFilePath(relative_path));
}

}  // namespace my_dialogs
