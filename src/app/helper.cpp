#include "app/helper.h"

#include <QDir>
#include <QFileInfo>

bool is_packaged()
{
    // The executable embeds the licence text together with the other resources; test programs that
    // link the application library do not.
    return QFileInfo::exists(QStringLiteral(":/LICENSE.TXT"));
}

QString get_resource_path(const QString& relative_path)
{
    const QString base = is_packaged() ? QStringLiteral(":/") : QDir::currentPath();
    return QDir::cleanPath(base + QLatin1Char('/') + relative_path);
}
