// A bare Qt 6 window of 800 x 600 and nothing else: the yardstick bench_start_up holds the
// application's start-up against.
#include <QApplication>
#include <QWidget>

#include "support/start_up_points.h"

int main(int argc, char* argv[])
{
    bench::start_up_point("main");
    QApplication application(argc, argv);
    bench::start_up_point("application");
    QWidget window;
    window.resize(800, 600);
    window.show();
    bench::start_up_point("shown");
    return QApplication::exec();
}
