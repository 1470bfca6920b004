#include "my_dialogs/my_dialogs.h"

#include <QtCore/qglobal.h>

#include "my_dialogs/helper.h"
#include "toolkit/resources.h"

// Q_INIT_RESOURCE declares the registration function in the enclosing namespace, so it is
// called from the global one.
static void register_embedded_icons()
{
    Q_INIT_RESOURCE(my_dialogs_images);
}

namespace my_dialogs {

void init()
{
    register_embedded_icons();
    toolkit::resource_add_path(get_resource_path(QStringLiteral("my_dialogs/images")));
}

}  // namespace my_dialogs
