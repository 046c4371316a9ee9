// Prints every startup-notification message sent to the root window ("new: ...",
// "remove: ID=..."), one a line, for SECONDS; "ready" first, once it listens.
//
//   startupwatch SECONDS
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <poll.h>

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    std::printf("ready\n");
    std::fflush(stdout);

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
    std::string message;
    pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (std::chrono::steady_clock::now() < until) {
        poll(&watched, 1, 100);
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *client = reinterpret_cast<xcb_client_message_event_t *>(event);
                if (client->type == begin)
                    message.clear();
                if (client->type == begin || client->type == more) {
                    const char *bytes = reinterpret_cast<const char *>(client->data.data8);
                    const size_t length = strnlen(bytes, 20);
                    message.append(bytes, length);
                    if (length < 20) {
                        std::printf("%s\n", message.c_str());
                        std::fflush(stdout);
                        message.clear();
                    }
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            return 1;
    }
    xcb_disconnect(connection);
    return 0;
}
