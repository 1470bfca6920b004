#include "support/gui_test.h"

#include <QApplication>
#include <QFontDatabase>

namespace gui_test {

void use_application_font(std::optional<int> point_size)
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(ORVINDA_FONT_FILE));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return;
    QFont font = QApplication::font();
    font.setFamilies({families.first()});
    if (point_size)
        font.setPointSize(*point_size);
    QApplication::setFont(font);
}

}  // namespace gui_test
