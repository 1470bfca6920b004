// The application as its executable runs it, driven once its window is up as a user would drive it:
//   app_child add TIMES   types draw TIMES (numbers 1 to 6, bonus 7, ball set A) and adds it
//   app_child fetch URL   starts a fetch of the results page at URL
//   app_child fetch-without-threads URL   the same in a process that can start no more threads,
//                         then prints the status line
// It then prints "ready" on standard output and runs on until its window closes, so that a test
// can end it with a signal and look at what it left behind.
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

#include "app/main_app.h"
#include "app/screens/main/main_screen.h"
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

    MainApp app;
    // Runs in the event loop that run() starts, once the window is open.
    QTimer::singleShot(0, &application, [&] {
        QWidget* window = app.window();
        if (!QTest::qWaitForWindowExposed(window))
            std::exit(3);
        if (action == u"add") {
            const auto type = [window](const char* id, const QString& text) {
                gui_test::replace_text(
                    window->findChild<toolkit::TextField*>(QString::fromLatin1(id)), text);
            };
            type("text_times", argument);
            const char* const ids[] = {"text_1st_num",  "text_2nd_num", "text_3rd_num",
                                       "text_4th_num",  "text_5th_num", "text_6th_num",
                                       "text_bonus_num"};
            for (int i = 0; i < 7; ++i)
                type(ids[i], QString::number(i + 1));
            type("text_ball_set", QStringLiteral("A"));
            gui_test::click(window->findChild<QPushButton*>(QStringLiteral("button_modify")));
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
        std::puts("ready");
        std::fflush(stdout);
    });
    return app.run();
}
