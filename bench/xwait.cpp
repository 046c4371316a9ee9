// A small X client for the whole-process figures: it starts a program and reports, to the
// microsecond, when a top-level window of a given title is mapped; it waits for such a
// window; and it asks one to close the way a window manager's close button does.
//
//   tovik_xwait launch NAME TIMEOUT_S PROGRAM [ARGS...]
//       starts PROGRAM, prints "<ms from exec to map> <pid> <title>" and leaves it running
//       (on a timeout it kills it); NAME may list several titles separated by "|"
//   tovik_xwait wait NAME TIMEOUT_S      prints the window id once one is mapped
//   tovik_xwait close NAME               sends WM_DELETE_WINDOW
//
// Talking to the server directly keeps the helper's own share of a start-up figure to a
// fork, an exec and one event read, well under a millisecond.
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T>
Reply<T> own(T *reply)
{
    return Reply<T>(reply, &std::free);
}

struct Display
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t netWmName = 0;
    xcb_atom_t utf8String = 0;
    xcb_atom_t wmProtocols = 0;
    xcb_atom_t wmDeleteWindow = 0;
};

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    auto reply = own(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name),
            nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<Display> openDisplay()
{
    Display display;
    int screenNumber = 0;
    display.connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(display.connection)) {
        std::fprintf(stderr, "tovik_xwait: cannot open the display\n");
        return std::nullopt;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(display.connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    display.root = it.data->root;
    display.netWmName = atom(display.connection, "_NET_WM_NAME");
    display.utf8String = atom(display.connection, "UTF8_STRING");
    display.wmProtocols = atom(display.connection, "WM_PROTOCOLS");
    display.wmDeleteWindow = atom(display.connection, "WM_DELETE_WINDOW");
    // Top-level windows are the root's children: there is no window manager to reparent them.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(display.connection, display.root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(display.connection);
    return display;
}

// NAME may list several titles separated by "|"; a window matches one when its title is
// that title, or starts with it and " \u2014 ", as Qt appends the application's display name.
bool matches(const std::string &names, const std::string &title)
{
    if (title.empty())
        return false;
    static const std::string separator = " \u2014 ";
    size_t start = 0;
    for (;;) {
        const size_t bar = names.find('|', start);
        const std::string name = names.substr(start, bar == std::string::npos ? bar : bar - start);
        if (title == name || title.rfind(name + separator, 0) == 0)
            return true;
        if (bar == std::string::npos)
            return false;
        start = bar + 1;
    }
}

std::string title(const Display &display, xcb_window_t window)
{
    for (const xcb_atom_t property : {display.netWmName, xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        auto reply =
                own(xcb_get_property_reply(display.connection,
                                           xcb_get_property(display.connection, 0, window, property,
                                                            XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                                           nullptr));
        if (reply && xcb_get_property_value_length(reply.get()) > 0) {
            return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                               size_t(xcb_get_property_value_length(reply.get())));
        }
    }
    return {};
}

bool viewable(const Display &display, xcb_window_t window)
{
    auto reply = own(xcb_get_window_attributes_reply(
            display.connection, xcb_get_window_attributes(display.connection, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<xcb_window_t> findMapped(const Display &display, const std::string &name)
{
    auto tree = own(xcb_query_tree_reply(
            display.connection, xcb_query_tree(display.connection, display.root), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (viewable(display, children[i]) && matches(name, title(display, children[i])))
            return children[i];
    }
    return std::nullopt;
}

// Waits for a MapNotify of a window named name; the title is read when the map arrives,
// and a window mapped before it is named is watched until it is.
std::optional<xcb_window_t> waitForMap(const Display &display, const std::string &name,
                                       SteadyClock::time_point deadline)
{
    const int fd = xcb_get_file_descriptor(display.connection);
    std::vector<xcb_window_t> mappedUnnamed;
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(display.connection)) {
            std::optional<xcb_window_t> found;
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (matches(name, title(display, map->window))) {
                    found = map->window;
                } else {
                    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                    xcb_change_window_attributes(display.connection, map->window, XCB_CW_EVENT_MASK,
                                                 &mask);
                    mappedUnnamed.push_back(map->window);
                }
            } else if (type == XCB_PROPERTY_NOTIFY) {
                const auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
                for (const xcb_window_t window : mappedUnnamed) {
                    if (window == property->window && viewable(display, window)
                        && matches(name, title(display, window)))
                        found = window;
                }
            }
            std::free(event);
            if (found)
                return found;
        }
        if (xcb_connection_has_error(display.connection))
            return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - SteadyClock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd pfd{fd, POLLIN, 0};
        ::poll(&pfd, 1, int(left.count()));
    }
}

int usage()
{
    std::fprintf(stderr,
                 "usage: tovik_xwait launch NAME TIMEOUT_S PROGRAM [ARGS...]\n"
                 "       tovik_xwait wait NAME TIMEOUT_S\n"
                 "       tovik_xwait close NAME\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    const std::string name = argv[2];
    std::optional<Display> display = openDisplay();
    if (!display)
        return 1;

    if (command == "close") {
        const std::optional<xcb_window_t> window = findMapped(*display, name);
        if (!window) {
            std::fprintf(stderr, "tovik_xwait: no window named %s\n", name.c_str());
            return 1;
        }
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = *window;
        message.type = display->wmProtocols;
        message.data.data32[0] = display->wmDeleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        const xcb_void_cookie_t sent =
                xcb_send_event_checked(display->connection, 0, *window, XCB_EVENT_MASK_NO_EVENT,
                                       reinterpret_cast<const char *>(&message));
        if (xcb_generic_error_t *error = xcb_request_check(display->connection, sent)) {
            std::fprintf(stderr, "tovik_xwait: the close request failed (X error %d)\n",
                         int(error->error_code));
            std::free(error);
            return 1;
        }
        return 0;
    }

    if (argc < 4)
        return usage();
    const auto timeout = std::chrono::duration_cast<SteadyClock::duration>(
            std::chrono::duration<double>(std::atof(argv[3])));

    if (command == "wait") {
        const auto deadline = SteadyClock::now() + timeout;
        std::optional<xcb_window_t> window = findMapped(*display, name);
        if (!window)
            window = waitForMap(*display, name, deadline);
        if (!window) {
            std::fprintf(stderr, "tovik_xwait: no window named %s in time\n", name.c_str());
            return 1;
        }
        std::printf("%u\n", unsigned(*window));
        return 0;
    }

    if (command == "launch" && argc >= 5) {
        const auto start = SteadyClock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(xcb_get_file_descriptor(display->connection));
            // Its output must not hold the caller's pipe open after the helper has left.
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            ::execvp(argv[4], argv + 4);
            std::fprintf(stderr, "tovik_xwait: cannot start %s: %s\n", argv[4],
                         std::strerror(errno));
            ::_exit(127);
        }
        if (pid < 0)
            return 1;
        const std::optional<xcb_window_t> window = waitForMap(*display, name, start + timeout);
        const auto mapped = SteadyClock::now();
        if (!window) {
            std::fprintf(stderr, "tovik_xwait: %s mapped no window named %s in time\n", argv[4],
                         name.c_str());
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return 1;
        }
        std::printf("%.3f %d %s\n",
                    std::chrono::duration<double, std::milli>(mapped - start).count(), int(pid),
                    title(*display, *window).c_str());
        return 0;
    }
    return usage();
}
