// mapwatch <program> [arguments...]: starts the program in a process group of
// its own and prints the milliseconds until the first top-level window is
// mapped on the display, then kills the group. Meant for a display of its own
// without a window manager, so that every top-level map is the program's.
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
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
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (elapsed < 0) {
        if (poll(&fd, 1, 30000) <= 0)
            break;
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (!map->override_redirect && elapsed < 0)
                    elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            }
            free(event);
        }
        if (xcb_connection_has_error(connection))
            break;
    }
    kill(-child, SIGKILL);
    while (waitpid(-child, nullptr, 0) > 0 || waitpid(child, nullptr, 0) > 0) {
    }
    xcb_disconnect(connection);
    if (elapsed < 0) {
        fprintf(stderr, "mapwatch: no window was mapped\n");
        return 1;
    }
    printf("%.2f\n", elapsed);
    return 0;
}
