// The application's start-up as main.cpp runs it, with the resources embedded as in the shipped
// executable, reporting the points between its steps to bench_start_up: the toolkit, the
// resources and the font, the application object, the window's content (the screens, and the
// draw table's load) and its first layout up to the show.
#include <QApplication>
#include <QChildEvent>

#include "app/fetch_module_loader.h"
#include "app/main_app.h"
#include "support/start_up_points.h"
#include "toolkit/start_up_prefetch.h"

namespace {

// Notes when the window's content has been built (it joins the window) and when the window has
// been laid out and shown.
class StepWatch : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || !widget->isWindow())
            return false;
        if (event->type() == QEvent::ChildAdded && !_built
            && static_cast<QChildEvent*>(event)->child()->objectName() == u"root_widget") {
            _built = true;
            bench::start_up_point("content_built");
        } else if (event->type() == QEvent::Show && _built && !_shown) {
            _shown = true;
            bench::start_up_point("laid_out_and_shown");
        }
        return false;
    }

private:
    bool _built = false;
    bool _shown = false;
};

}  // namespace

int main(int argc, char* argv[])
{
    bench::start_up_point("main");
    apply_pre_application_settings();
    toolkit::StartUpPrefetch prefetch;
    QApplication application(argc, argv);
    bench::start_up_point("application");
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVINDA_APP_ID));
    register_resources_and_font(&prefetch);
    bench::start_up_point("resources_and_font");
    StepWatch watch;
    application.installEventFilter(&watch);
    FetchModuleLoader fetch_module(
        FetchModuleLoader::places_for(QCoreApplication::applicationDirPath()));
    MainApp app(fetch_module.fetcher());
    bench::start_up_point("application_object");
    return app.run();
}
