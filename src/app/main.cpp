#include <QApplication>

#include "app/main_app.h"

int main(int argc, char* argv[])
{
    apply_pre_application_settings();
    QApplication application(argc, argv);
    // Ties the window to its installed menu entry and icon (Wayland uses it for both).
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVINDA_APP_ID));
    register_resources_and_font();
    MainApp app;
    return app.run();
}
