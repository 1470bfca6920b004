// Cold start to a visible window: launches each program in turn, round after round, and times it
// from the launch to the map of its window on the X display ($DISPLAY, with a window manager), then
// kills it. The data folder holds a data file of DRAWS draws, as a user's would. Programs that
// print "at NAME NANOSECONDS" lines (steady clock) get their time split at those points.
//   bench_start_up DATA_DIR DRAWS ROUNDS PROGRAM...
// The first program is the one the others are compared with.
#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

#include "draws/data_file.h"
#include "support/draw_generator.h"
#include "support/timing.h"

extern char** environ;

namespace {

int64_t now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Launch {
    double map_ms = 0;                    // launch to the window's map
    std::vector<std::string> names;       // the program's own points, in order
    std::map<std::string, double> at_ms;  // each point, from the launch
};

// Watches the root window's children: a map there is a top-level window (or its frame) becoming
// visible.
class Display {
public:
    Display()
    {
        _connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(_connection))
            return;
        _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(_connection, _root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(_connection);
        _ok = true;
    }
    ~Display() { xcb_disconnect(_connection); }
    bool ok() const { return _ok; }

    // Drops the events that came before a launch.
    void drain()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(_connection))
            std::free(e);
    }

    // Waits up to `timeout_ms` for a window to be mapped; the steady clock then, or -1.
    int64_t wait_for_map(int timeout_ms)
    {
        const int64_t deadline = now_ns() + int64_t(timeout_ms) * 1000000;
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(_connection)) {
                const bool mapped =
                    (e->response_type & 0x7f) == XCB_MAP_NOTIFY
                    && !reinterpret_cast<xcb_map_notify_event_t*>(e)->override_redirect;
                std::free(e);
                if (mapped)
                    return now_ns();
            }
            const int64_t left = deadline - now_ns();
            if (left <= 0)
                return -1;
            pollfd fd{xcb_get_file_descriptor(_connection), POLLIN, 0};
            poll(&fd, 1, int(left / 1000000) + 1);
        }
    }

private:
    xcb_connection_t* _connection = nullptr;
    xcb_window_t _root = 0;
    bool _ok = false;
};

// Launches `program` in `dir`, waits for its window, kills it and reads what it printed.
bool launch(Display& display, const std::string& program, const std::string& dir, Launch& out)
{
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    display.drain();
    const int64_t start = now_ns();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    if (spawned != 0) {
        close(pipe_fds[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(spawned));
        return false;
    }
    const int64_t mapped = display.wait_for_map(20000);
    // Killed outright: the comparison is about reaching the window, not about leaving.
    kill(pid, SIGKILL);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(pipe_fds[0]);
    waitpid(pid, nullptr, 0);
    if (mapped < 0) {
        std::fprintf(stderr, "%s showed no window\n", program.c_str());
        return false;
    }
    out.map_ms = double(mapped - start) / 1e6;
    char name[128];
    long long at = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t end = std::min(text.find('\n', pos), text.size());
        const std::string line = text.substr(pos, end - pos);
        if (std::sscanf(line.c_str(), "at %127s %lld", name, &at) == 2 && at <= mapped) {
            out.names.push_back(name);
            out.at_ms[name] = double(at - start) / 1e6;
        }
        pos = end + 1;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_start_up DATA_DIR DRAWS ROUNDS PROGRAM...\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const std::string dir = argv[1];
    const int draws = std::atoi(argv[2]);
    const int rounds = std::atoi(argv[3]);
    std::vector<std::string> programs(argv + 4, argv + argc);
    if (!data_file::save(QDir(QString::fromStdString(dir)).filePath("loto6.parquet"),
                         *DrawTable::from_records(bench::plausible_draws(draws)))) {
        std::fprintf(stderr, "cannot write the data file in %s\n", dir.c_str());
        return 1;
    }
    Display display;
    if (!display.ok()) {
        std::fprintf(stderr, "no X display (DISPLAY is '%s')\n", std::getenv("DISPLAY"));
        return 1;
    }

    // One launch of each first, so that every program starts with its files in the page cache.
    std::vector<std::vector<Launch>> launches(programs.size());
    for (const std::string& program : programs) {
        Launch warm;
        if (!launch(display, program, dir, warm))
            return 1;
    }
    for (int round = 0; round < rounds; ++round) {
        // The order turns each round, so that no program always follows the same one.
        for (size_t k = 0; k < programs.size(); ++k) {
            const size_t p = (k + size_t(round)) % programs.size();
            Launch l;
            if (!launch(display, programs[p], dir, l))
                return 1;
            launches[p].push_back(l);
        }
    }

    std::printf("cold start to a mapped window, %d draws stored, median of %d rounds (ms)\n", draws,
                rounds);
    std::vector<double> base;
    for (const Launch& l : launches[0])
        base.push_back(l.map_ms);
    for (size_t p = 0; p < programs.size(); ++p) {
        std::vector<double> ms, ratio;
        for (size_t r = 0; r < launches[p].size(); ++r) {
            ms.push_back(launches[p][r].map_ms);
            ratio.push_back(launches[p][r].map_ms / base[r]);
        }
        std::printf("  %-40s %8.1f   %.2fx the first\n",
                    programs[p].substr(programs[p].rfind('/') + 1).c_str(), bench::median(ms),
                    bench::median(ratio));
        // The program's own points: the median time from one to the next, the last to the map.
        const std::vector<std::string>& names = launches[p].front().names;
        std::string previous = "launch";
        for (size_t i = 0; i <= names.size(); ++i) {
            std::vector<double> part;
            for (const Launch& l : launches[p]) {
                const auto from = i == 0 ? l.at_ms.end() : l.at_ms.find(names[i - 1]);
                const auto to = i == names.size() ? l.at_ms.end() : l.at_ms.find(names[i]);
                if ((i > 0 && from == l.at_ms.end()) || (i < names.size() && to == l.at_ms.end()))
                    continue;  // a point this launch did not reach before its map
                part.push_back((i == names.size() ? l.map_ms : to->second)
                               - (i == 0 ? 0.0 : from->second));
            }
            const std::string to = i == names.size() ? "mapped" : names[i];
            if (!names.empty())
                std::printf("      %-24s -> %-24s %8.1f\n", previous.c_str(), to.c_str(),
                            bench::median(part));
            previous = to;
        }
    }
    return 0;
}
