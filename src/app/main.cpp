#include <QApplication>

#include <optional>

#include "app/command_line.h"
#include "app/console.h"
#include "app/fetch_module_loader.h"
#include "app/main_app.h"
#include "app/thread_exit.h"
#include "toolkit/start_up_prefetch.h"

int main(int argc, char* argv[])
{
    order_thread_exit();
    attach_parent_console();
    apply_pre_application_settings();
    // --help and --version alone are answered without the GUI platform, so without a display too.
    if (command_line::asks_for_text_only(argc, argv)) {
        QCoreApplication application(argc, argv);
        return command_line::apply(QCoreApplication::arguments()).value_or(0);
    }
    // Loads the font configuration, and then decodes the first frame's icons, on a second thread
    // while this one starts the toolkit and builds the window.
    toolkit::StartUpPrefetch prefetch;
    QApplication application(argc, argv);
    // --help, --version and a command line the program cannot run with end here, before any
    // window or data file is touched; a folder given becomes the working directory.
    if (const std::optional<int> exit_code = command_line::apply(QCoreApplication::arguments()))
        return *exit_code;
    // Ties the window to its installed menu entry and icon (Wayland uses it for both).
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVINDA_APP_ID));
    register_resources_and_font(&prefetch);
    // The web fetcher is loaded from the program's own folders on the first fetch, so that Qt
    // Network and libxml2 are not loaded at every start.
    FetchModuleLoader fetch_module(
        FetchModuleLoader::places_for(QCoreApplication::applicationDirPath()));
    MainApp app(fetch_module.fetcher());
    return app.run();
}
