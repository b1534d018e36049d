/*
 * Learns the width of a window's frame by sending the window manager a request about a probe
 * widget that is never shown, then polling the probe's property until the answer is there or the
 * time is up. The manager must list the request as supported before the probe is made. Every
 * failure gives zero margins, which a caller cannot tell from a window without a frame.
 */
#include "platform/qt/frame_extents.h"

#include "platform/qt/xcb_replies.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <chrono>
#include <span>
#include <string_view>
#include <thread>

namespace tav::qt {
namespace {

// The window manager answers at once; one that takes longer is not waited for.
constexpr auto kAnswerTimeout = std::chrono::milliseconds{200};
constexpr auto kPollInterval = std::chrono::milliseconds{2};

ReplyPtr<xcb_get_property_reply_t> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                            xcb_atom_t type, uint32_t longs) {
    return ReplyPtr<xcb_get_property_reply_t>{xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, longs), nullptr)};
}

// The span points into the reply, so the reply must be kept while it is read. The length comes in
// bytes: 16 make four numbers.
std::span<const uint32_t> cardinals(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 32) return {};
    return {static_cast<const uint32_t*>(xcb_get_property_value(reply)),
            static_cast<std::size_t>(xcb_get_property_value_length(reply)) / sizeof(uint32_t)};
}

bool managerAnswers(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request) {
    const auto supported = property(connection, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024);
    for (const uint32_t name : cardinals(supported.get()))
        if (name == request) return true;
    return false;
}

}  // namespace

QMargins frameExtentsBeforeMap(Qt::WindowFlags flags) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || !managerAnswers(connection, root, request)) return {};

    QWidget probe;
    probe.setWindowFlags(flags);
    // winId() creates the native window without mapping it, which gives the manager an id to
    // answer on.
    const auto id = static_cast<xcb_window_t>(probe.winId());
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // The event names the probe but goes to the root window, where the manager listens with these
    // masks.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    do {
        const auto reply = property(connection, id, extents, XCB_ATOM_CARDINAL, 4);
        // The property holds left, right, top, bottom, while QMargins takes left, top, right,
        // bottom: 1, 2, 30, 4 becomes QMargins{1, 30, 2, 4}.
        if (const auto sides = cardinals(reply.get()); sides.size() == 4)
            return QMargins{static_cast<int>(sides[0]), static_cast<int>(sides[2]), static_cast<int>(sides[1]),
                            static_cast<int>(sides[3])};
        std::this_thread::sleep_for(kPollInterval);
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

}  // namespace tav::qt
