#include <QApplication>

#include "app/main_app.h"

int main(int argc, char* argv[])
{
    apply_pre_application_settings();
    QApplication application(argc, argv);
    register_resources_and_font();
    MainApp app;
    return app.run();
}
