#include "app/helper.h"

#include "toolkit/resources.h"

bool is_packaged()
{
    // The executable embeds the licence text together with the other resources; test programs that
    // link the application library do not.
    return toolkit::is_embedded(QStringLiteral("LICENSE.TXT"));
}

QString get_resource_path(const QString& relative_path)
{
    return toolkit::resolve_resource_path(relative_path, is_packaged());
}
