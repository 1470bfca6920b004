// The application as its executable runs it, driven once its window is up as a user would drive it:
//   app_child add TIMES   types draw TIMES (numbers 1 to 6, bonus 7, ball set A) and adds it, or
//                         updates the stored draw of that number
//   app_child delete TIMES   selects the stored draw TIMES, presses "削除" and answers yes
//   app_child burst TIMES    adds the 20 draws TIMES to TIMES + 19, one every 50 ms
//   app_child fetch URL   starts a fetch of the results page at URL
//   app_child fetch-without-threads URL   the same in a process that can start no more threads,
//                         then prints the status line
//   app_child message -   prints the message a second copy shows, then closes it with Enter
// It then prints "ready" on standard output and runs on until its window closes, so that a test
// can end it with a signal and look at what it left behind. Each save made soon after a change
// prints "saved". Like the executable, it fetches through the fetch module, which it finds from
// the executable's folder as the executable does.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include "app/fetch_module_loader.h"
#include "app/main_app.h"
#include "app/screens/main/main_screen.h"
#include "app/shared_vars.h"
#include "app/table_saver.h"
#include "datagrid/datagrid.h"
#include "datagrid/row_item.h"
#include "datagrid/selectable_recycle_box_layout.h"
#include "my_dialogs/message_label.h"
#include "support/gui_test.h"
#include "toolkit/text_field.h"

namespace {

// From here on this thread, and any it starts, can start no thread: clone3 is refused as unknown
// (so the C library falls back to clone) and clone with CLONE_THREAD as out of resources, which
// is what a system out of threads answers. Processes can still be started.
bool forbid_threads()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 3),
        // The low half of the flags argument (this machine is little-endian).
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
           && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

void print_line(const QString& line)
{
    std::puts(line.toUtf8().constData());
    std::fflush(stdout);
}

// Types draw `times` into the entry fields and presses "追加・更新".
void add_draw(QWidget* window, quint32 times)
{
    const auto type = [window](const char* id, const QString& text) {
        gui_test::replace_text(window->findChild<toolkit::TextField*>(QString::fromLatin1(id)),
                               text);
    };
    type("text_times", QString::number(times));
    const char* const ids[] = {"text_1st_num", "text_2nd_num", "text_3rd_num",  "text_4th_num",
                               "text_5th_num", "text_6th_num", "text_bonus_num"};
    for (int i = 0; i < 7; ++i)
        type(ids[i], QString::number(i + 1));
    type("text_ball_set", QStringLiteral("A"));
    gui_test::click(window->findChild<QPushButton*>(QStringLiteral("button_modify")));
}

// Selects stored draw `times` in the grid, presses "削除" and answers the question with Y.
void delete_draw(QWidget* window, MainApp& app, quint32 times)
{
    const DrawTable& table = *app.shared_vars().df;
    qsizetype index = 0;
    while (index < table.row_count() && table.times(index) != times)
        ++index;
    auto* grid = window->findChild<DataGrid*>(QStringLiteral("datagrid"));
    RowItem* row = grid ? grid->box_layout()->row_for_index(int(index)) : nullptr;
    if (!row)
        std::exit(5);
    gui_test::click(row);
    auto* button = window->findChild<QPushButton*>(QStringLiteral("button_delete"));
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(window, button->rect().center()));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
    gui_test::press(window, Qt::Key_Y);
}

}  // namespace

int main(int argc, char* argv[])
{
    apply_pre_application_settings();
    QApplication application(argc, argv);
    register_resources_and_font();
    if (argc != 3)
        return 2;
    const QString action = QString::fromLocal8Bit(argv[1]);
    const QString argument = QString::fromLocal8Bit(argv[2]);

    FetchModuleLoader fetch_module(FetchModuleLoader::places_for(QStringLiteral(APP_DIR)));
    MainApp app(fetch_module.fetcher());
    QObject::connect(app.saver(), &TableSaver::saved, &application,
                     [] { print_line(QStringLiteral("saved")); });
    // Runs in the event loop that run() starts, once the window is open.
    QTimer::singleShot(0, &application, [&] {
        QWidget* window = app.window();
        if (!QTest::qWaitForWindowExposed(window))
            std::exit(3);
        const quint32 times = argument.toUInt();
        if (action == u"add") {
            add_draw(window, times);
        } else if (action == u"delete") {
            delete_draw(window, app, times);
        } else if (action == u"burst") {
            for (quint32 i = 0; i < 20; ++i) {
                QTimer::singleShot(int(i) * 50, window, [window, i, times] {
                    add_draw(window, times + i);
                    if (i == 19)
                        print_line(QStringLiteral("ready"));
                });
            }
            return;
        } else if (action == u"message") {
            const auto* label = window->findChild<my_dialogs::MessageLabel*>();
            if (!label)
                std::exit(6);
            print_line(label->text());
            gui_test::press(window, Qt::Key_Return);
        } else {
            window->findChild<MainScreen*>()->set_results_url(argument);
            if (action == u"fetch-without-threads" && !forbid_threads())
                std::exit(4);
            gui_test::click(window->findChild<QPushButton*>(QStringLiteral("button_fetch")));
            if (action == u"fetch-without-threads") {
                const auto* status = window->findChild<QLabel*>(QStringLiteral("label_status"));
                std::puts(status->text().toUtf8().constData());
            }
        }
        print_line(QStringLiteral("ready"));
    });
    return app.run();
}
