// Times what a user waits for on the data management screen with a large table: start-up to the
// first painted frame, an add, a delete and a selection. Runs on the offscreen platform.
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <chrono>
#include <cstdio>

#include "app/fetch_module_loader.h"
#include "app/main_app.h"
#include "app/screens/main/main_screen.h"
#include "datagrid/datagrid.h"
#include "datagrid/selectable_recycle_box_layout.h"
#include "draws/data_file.h"
#include "toolkit/popup.h"
#include "toolkit/text_field.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Notes the first paint of any widget in the window.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void click(QWidget* widget, QPoint pos)
{
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, pos));
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int draws = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    std::vector<DrawRecord> records;
    for (int i = 1; i <= draws; ++i)
        records.push_back(DrawRecord{quint32(i), 1, 2, 3, 4, 5, 6, 7, QStringLiteral("A")});
    if (!data_file::save("loto6.parquet", *DrawTable::from_records(records))) {
        std::fprintf(stderr, "could not write the benchmark's data file\n");
        return 1;
    }

    PaintWatch watch;
    application.installEventFilter(&watch);
    const auto start = Clock::now();
    FetchModuleLoader fetch_module(
        FetchModuleLoader::places_for(QCoreApplication::applicationDirPath()));
    MainApp app(fetch_module.fetcher());
    QWidget* window = app.open_window();
    while (!watch.painted)
        QCoreApplication::processEvents();
    const double startup = ms_since(start);
    application.removeEventFilter(&watch);
    if (!QTest::qWaitForWindowExposed(window))
        return 1;

    auto* screen = window->findChild<MainScreen*>("main_screen");
    auto* grid = screen->findChild<DataGrid*>("datagrid");
    auto field = [&](const char* id) { return screen->findChild<toolkit::TextField*>(id); };

    // Selection: a click on the last row to the fields being filled.
    QCoreApplication::processEvents();
    RowItem* row = grid->box_layout()->row_for_index(draws - 1);
    auto t = Clock::now();
    click(row, row->rect().center());
    const double select = ms_since(t);

    // Add: a new draw typed in, the click on "追加・更新" to the grid showing the new table.
    const char* ids[] = {"text_times",   "text_1st_num",   "text_2nd_num",
                         "text_3rd_num", "text_4th_num",   "text_5th_num",
                         "text_6th_num", "text_bonus_num", "text_ball_set"};
    const char* values[] = {"999999999", "1", "2", "3", "4", "5", "6", "7", "B"};
    for (int i = 0; i < 9; ++i)
        field(ids[i])->setText(QString::fromLatin1(values[i]));
    auto* modify = screen->findChild<QPushButton*>("button_modify");
    t = Clock::now();
    click(modify, modify->rect().center());
    QCoreApplication::processEvents();
    const double add = ms_since(t);

    // Delete: select the new last row, press "削除", answer "はい".
    QCoreApplication::processEvents();
    row = grid->box_layout()->row_for_index(draws);
    click(row, row->rect().center());
    auto* remove = screen->findChild<QPushButton*>("button_delete");
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {},
                      remove->mapTo(window, remove->rect().center()));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
    auto* yes = toolkit::Popup::top_popup(window)->findChild<QPushButton*>("button_yes");
    t = Clock::now();
    click(yes, yes->rect().center());
    QCoreApplication::processEvents();
    const double del = ms_since(t);

    std::printf("main screen with %d draws (ms): start-up to first paint %.1f, select %.1f, add "
                "%.1f, delete %.1f\n",
                draws, startup, select, add, del);
    if (app.shared_vars().df->row_count() != draws)
        return 1;
    window->close();
    return 0;
}
