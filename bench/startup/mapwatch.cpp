// mapwatch [--rss-after SECONDS] [--min-size PIXELS] <program> [arguments...]:
// starts the program in a process group of its own and prints the
// milliseconds until the first top-level window is mapped on the display,
// with --min-size the first one at least that wide and high (a program
// without a tray shows a small desktop icon before its window); with
// --rss-after, followed by the resident memory of the whole group in KiB
// that many seconds after the map, then the CPU milliseconds the group had
// used when the window was mapped (every thread of every process), a figure
// that a busy machine disturbs less than the time. Then it kills the group.
// Meant for a display of its own without a window manager, so that every
// top-level map is the program's.
#include <xcb/xcb.h>

#include <dirent.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Calls visit with the /proc folder of every process of the group.
template<typename Visit>
static bool forEachOfGroup(pid_t group, Visit visit)
{
    DIR *proc = opendir("/proc");
    if (!proc)
        return false;
    while (dirent *entry = readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat("/proc/" + name + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(line.substr(close + 2));
        std::string state;
        long parent = 0, pgrp = 0;
        fields >> state >> parent >> pgrp;
        if (pgrp == group)
            visit("/proc/" + name);
    }
    closedir(proc);
    return true;
}

// The resident memory of every process of the group, from /proc.
static long groupRssKib(pid_t group)
{
    long total = 0;
    const bool read = forEachOfGroup(group, [&](const std::string &folder) {
        std::ifstream status(folder + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0)
                total += std::stol(line.substr(6));
        }
    });
    return read ? total : -1;
}

// The CPU time every thread of the group has used so far, in milliseconds
// (the first figure of each thread's schedstat, in nanoseconds).
static double groupCpuMs(pid_t group)
{
    double total = 0;
    forEachOfGroup(group, [&](const std::string &folder) {
        DIR *tasks = opendir((folder + "/task").c_str());
        if (!tasks)
            return;
        while (dirent *task = readdir(tasks)) {
            if (task->d_name[0] == '.')
                continue;
            std::ifstream schedstat(folder + "/task/" + task->d_name + "/schedstat");
            double ns = 0;
            if (schedstat >> ns)
                total += ns / 1e6;
        }
        closedir(tasks);
    });
    return total;
}

static bool isLarge(xcb_connection_t *connection, xcb_window_t window, int minSize)
{
    if (minSize <= 0)
        return true;
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const bool large = geometry && geometry->width >= minSize && geometry->height >= minSize;
    free(geometry);
    return large;
}

int main(int argc, char **argv)
{
    int rssAfter = -1;
    int minSize = 0;
    while (argc > 2 && (std::string(argv[1]) == "--rss-after" || std::string(argv[1]) == "--min-size")) {
        (std::string(argv[1]) == "--rss-after" ? rssAfter : minSize) = std::atoi(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) {
        fprintf(stderr, "usage: mapwatch <program> [arguments...]\n");
        return 2;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "mapwatch: no display\n");
        return 2;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    // A round trip, so that the mask is in force before the program starts.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        // The figure is the only output.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    setpgid(child, child);

    double elapsed = -1;
    double cpuAtMap = -1;
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (elapsed < 0) {
        if (poll(&fd, 1, 30000) <= 0)
            break;
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (!map->override_redirect && elapsed < 0 && isLarge(connection, map->window, minSize)) {
                    elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                    cpuAtMap = groupCpuMs(child);
                }
            }
            free(event);
        }
        if (xcb_connection_has_error(connection))
            break;
    }
    long rss = -1;
    if (elapsed >= 0 && rssAfter >= 0) {
        std::this_thread::sleep_for(std::chrono::seconds(rssAfter));
        rss = groupRssKib(child);
    }
    kill(-child, SIGKILL);
    while (waitpid(-child, nullptr, 0) > 0 || waitpid(child, nullptr, 0) > 0) {
    }
    xcb_disconnect(connection);
    if (elapsed < 0) {
        fprintf(stderr, "mapwatch: no window was mapped\n");
        return 1;
    }
    if (rssAfter >= 0)
        printf("%.2f %ld %.2f\n", elapsed, rss, cpuAtMap);
    else
        printf("%.2f\n", elapsed);
    return 0;
}
