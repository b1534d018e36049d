#include "platform/posix/focus/window_focus_x11.h"

#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/focus/x11_window_owner.h"
#include "platform/posix/launching/process_family.h"

namespace tav {

namespace {

using Clock = std::chrono::steady_clock;

// A local X server answers in well under a millisecond; one that takes this long is not answering.
// Below a second, so that a close or SIGTERM is still honoured within one.
constexpr std::chrono::milliseconds kReplyBound{900};
// A chain of windows from the focus up to its top-level client is a few long; this guards a loop.
constexpr int kDeepestWindow = 32;
// _NET_ACTIVE_WINDOW's source indication for a pager, which window managers obey without question.
constexpr std::uint32_t kSourcePager = 2;

struct FreeDeleter {
    void operator()(void* memory) const { std::free(memory); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;

struct Disconnector {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using ConnectionPtr = std::unique_ptr<xcb_connection_t, Disconnector>;

// xcb_connect reads the server's greeting without a bound; it runs on a thread of its own, which
// closes a connection that came too late for us.
struct PendingConnection {
    std::mutex lock;
    std::condition_variable done;
    xcb_connection_t* connection = nullptr;
    int screen = 0;
    bool finished = false;
    bool abandoned = false;
};

std::pair<ConnectionPtr, int> connectWithin(std::chrono::milliseconds bound) {
    auto pending = std::make_shared<PendingConnection>();
    std::thread{[pending] {
        int screen = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screen);
        const std::lock_guard held{pending->lock};
        if (pending->abandoned) {
            xcb_disconnect(connection);
            return;
        }
        pending->connection = connection;
        pending->screen = screen;
        pending->finished = true;
        pending->done.notify_one();
    }}.detach();
    std::unique_lock held{pending->lock};
    if (!pending->done.wait_for(held, bound, [&] { return pending->finished; })) {
        pending->abandoned = true;
        return {nullptr, 0};
    }
    return {ConnectionPtr{pending->connection}, pending->screen};
}

// What marks a top-level window as some process's.
struct ClientMarks {
    bool marked = false;  // it has either property: it is a client window, not a frame or a part of one
    std::int64_t process = 0;
    std::string startupId;
};

bool marksBelong(const ClientMarks& marks, const Launched& launched) {
    if (!launched.startupId.empty() && marks.startupId == launched.startupId) return true;
    return marks.process > 0 && launched.process > 0 &&
           belongsToLaunch(static_cast<pid_t>(marks.process), static_cast<pid_t>(launched.process));
}

}  // namespace

struct X11WindowFocus::Connection {
    ConnectionPtr xcb;
    xcb_window_t root = 0;
    xcb_atom_t netWmPid = 0;
    xcb_atom_t netStartupId = 0;
    xcb_atom_t netActiveWindow = 0;
    xcb_atom_t netClientList = 0;
    bool managerActivates = false;  // the window manager takes _NET_ACTIVE_WINDOW requests
    bool broken = false;
    std::optional<X11WindowOwner> owner;
    bool readLeaders = false;  // for the look under way

    // The reply, or none when the request failed or the server did not answer within the bound;
    // after that the connection is not used again.
    template <class Reply>
    ReplyPtr<Reply> awaitReply(unsigned int sequence) {
        if (broken) return nullptr;
        xcb_flush(xcb.get());
        const auto deadline = Clock::now() + kReplyBound;
        for (;;) {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (xcb_poll_for_reply(xcb.get(), sequence, &reply, &error)) {
                std::free(error);
                return ReplyPtr<Reply>{static_cast<Reply*>(reply)};
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (xcb_connection_has_error(xcb.get()) || left <= 0) {
                broken = true;
                return nullptr;
            }
            pollfd socket{xcb_get_file_descriptor(xcb.get()), POLLIN, 0};
            ::poll(&socket, 1, static_cast<int>(left));
        }
    }

    xcb_atom_t atom(std::string_view name) {
        const auto cookie = xcb_intern_atom(xcb.get(), 0, static_cast<std::uint16_t>(name.size()), name.data());
        const auto reply = awaitReply<xcb_intern_atom_reply_t>(cookie.sequence);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    bool supports(xcb_atom_t wanted) {
        const xcb_atom_t supported = atom("_NET_SUPPORTED");
        const auto cookie = xcb_get_property(xcb.get(), 0, root, supported, XCB_ATOM_ATOM, 0, 4096);
        const auto reply = awaitReply<xcb_get_property_reply_t>(cookie.sequence);
        if (!reply || reply->format != 32) return false;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        return std::find(atoms, atoms + count, wanted) != atoms + count;
    }

    // Both properties asked for at once: one round trip a window.
    struct MarkRequests {
        xcb_window_t window;
        xcb_get_property_cookie_t process;
        xcb_get_property_cookie_t startupId;
    };
    MarkRequests askMarks(xcb_window_t window) {
        return {window, xcb_get_property(xcb.get(), 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1),
                xcb_get_property(xcb.get(), 0, window, netStartupId, XCB_ATOM_ANY, 0, 256)};
    }
    ClientMarks marksOf(const MarkRequests& asked) {
        ClientMarks marks;
        if (const auto pid = awaitReply<xcb_get_property_reply_t>(asked.process.sequence);
            pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4) {
            marks.marked = true;
            marks.process = *static_cast<const std::uint32_t*>(xcb_get_property_value(pid.get()));
        }
        if (const auto id = awaitReply<xcb_get_property_reply_t>(asked.startupId.sequence);
            id && id->format == 8 && id->type != XCB_ATOM_NONE) {
            marks.marked = true;
            marks.startupId = startupIdIn(id.get());
        }
        return marks;
    }

    // What the window's own properties leave out, from X-Resource and its client leader. The leader
    // is read only once the launched process has ended (it handed its work on) or none is known:
    // while it runs, its own windows name it.
    ClientMarks completed(ClientMarks marks, xcb_window_t window, const Launched& launched) {
        if (marks.process == 0) marks.process = owner->processOf(window);
        if (marks.startupId.empty() && !launched.startupId.empty() && readLeaders)
            marks.startupId = owner->leaderStartupIdOf(window);
        return marks;
    }

    // The client window that holds the input focus, walking up from the focused part of it; a
    // client that marks none of its windows is the one that made the focused window.
    std::optional<ClientMarks> focusedClient(const Launched& launched) {
        const auto focus = awaitReply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(xcb.get()).sequence);
        if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return std::nullopt;
        xcb_window_t window = focus->focus;
        for (int depth = 0; depth < kDeepestWindow && window != root && window != XCB_NONE; ++depth) {
            const MarkRequests asked = askMarks(window);
            const auto tree = xcb_query_tree(xcb.get(), window);
            const ClientMarks marks = marksOf(asked);
            const auto parent = awaitReply<xcb_query_tree_reply_t>(tree.sequence);
            if (marks.marked) return completed(marks, window, launched);
            if (!parent) return std::nullopt;
            window = parent->parent;
        }
        return completed({}, focus->focus, launched);
    }

    // The top-level windows: the window manager's client list, or the root's children without one.
    std::vector<xcb_window_t> clientWindows() {
        const auto listed = awaitReply<xcb_get_property_reply_t>(
            xcb_get_property(xcb.get(), 0, root, netClientList, XCB_ATOM_WINDOW, 0, 65536).sequence);
        if (listed && listed->format == 32 && listed->type != XCB_ATOM_NONE) {
            const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(listed.get()));
            return {windows, windows + xcb_get_property_value_length(listed.get()) / 4};
        }
        const auto tree = awaitReply<xcb_query_tree_reply_t>(xcb_query_tree(xcb.get(), root).sequence);
        if (!tree) return {};
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        return {children, children + xcb_query_tree_children_length(tree.get())};
    }

    xcb_window_t windowOfLaunch(const Launched& launched) {
        const std::vector<xcb_window_t> windows = clientWindows();
        std::vector<MarkRequests> asked;
        asked.reserve(windows.size());
        for (const xcb_window_t window : windows) asked.push_back(askMarks(window));
        xcb_window_t found = XCB_NONE;
        // Every reply is taken, so none is left waiting in the connection.
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const ClientMarks marks = marksOf(asked[i]);
            if (found == XCB_NONE && marksBelong(completed(marks, windows[i], launched), launched)) found = windows[i];
        }
        return found;
    }

    // Events are not asked for; what arrives unasked (errors of requests without replies) is dropped.
    void dropEvents() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(xcb.get())) std::free(event);
    }
};

X11WindowFocus::X11WindowFocus() = default;
X11WindowFocus::~X11WindowFocus() = default;

X11WindowFocus::Connection* X11WindowFocus::connection() {
    if (!tried_) {
        tried_ = true;
        auto [xcb, screenNumber] = connectWithin(kReplyBound);
        if (!xcb || xcb_connection_has_error(xcb.get())) return nullptr;
        auto made = std::make_unique<Connection>();
        made->xcb = std::move(xcb);
        xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(made->xcb.get()));
        for (int i = 0; i < screenNumber && screen.rem > 1; ++i) xcb_screen_next(&screen);
        made->root = screen.data->root;
        made->netWmPid = made->atom("_NET_WM_PID");
        made->netStartupId = made->atom("_NET_STARTUP_ID");
        made->netActiveWindow = made->atom("_NET_ACTIVE_WINDOW");
        made->netClientList = made->atom("_NET_CLIENT_LIST");
        made->managerActivates = made->supports(made->netActiveWindow);
        made->owner.emplace(made->xcb.get(), [x = made.get()](unsigned int sequence) {
            return RawReply{x->awaitReply<void>(sequence).release()};
        }, made->netStartupId);
        if (!made->broken) connection_ = std::move(made);
    }
    if (connection_ && connection_->broken) connection_.reset();
    return connection_.get();
}

FoundWindow X11WindowFocus::find(const Launched& launched) {
    Connection* x = connection();
    if (!x) return {FocusOnLaunch::NoDisplay};
    x->dropEvents();
    // Looked at before the windows: a program that hands its work on ends once the running one has
    // taken it, and that one's window then carries the launch's start-up id.
    const bool runs = launched.process > 0 && launchStillRuns(static_cast<pid_t>(launched.process));
    x->readLeaders = !runs;
    const std::optional<ClientMarks> focused = x->focusedClient(launched);
    if (focused && marksBelong(*focused, launched)) return {FocusOnLaunch::Focused};
    const xcb_window_t ofLaunch = x->windowOfLaunch(launched);
    if (x->broken) return {FocusOnLaunch::NoDisplay};
    if (ofLaunch != XCB_NONE) return {FocusOnLaunch::Unfocused, ofLaunch};
    // Without a process to watch there is nothing that could still show a window of it.
    return {runs ? FocusOnLaunch::NoWindowYet : FocusOnLaunch::Ended};
}

void X11WindowFocus::activate(const FoundWindow& found) {
    Connection* x = connection();
    const auto window = static_cast<xcb_window_t>(found.window);
    if (!x || window == XCB_NONE) return;
    if (x->managerActivates) {
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = window;
        request.type = x->netActiveWindow;
        request.data.data32[0] = kSourcePager;
        request.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(x->xcb.get(), 0, x->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&request));
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(x->xcb.get(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(x->xcb.get(), XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    }
    xcb_flush(x->xcb.get());
}

}  // namespace tav
