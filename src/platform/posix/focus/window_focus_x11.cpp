#include "platform/posix/focus/window_focus_x11.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/focus/x11_window_owner.h"
#include "platform/posix/launching/process_family.h"

namespace tav {

namespace {

// A chain of windows from the focus up to its top-level client is a few long; this guards a loop.
constexpr int kDeepestWindow = 32;
// _NET_ACTIVE_WINDOW's source indication for a pager, which window managers obey without question.
constexpr std::uint32_t kSourcePager = 2;

using PropertyReply = Result<XcbReply<xcb_get_property_reply_t>>;

// Who a top-level window belongs to, as far as its properties tell.
struct WindowOwner {
    bool marked = false;  // it carries a mark: it is a client window, not a frame or a part of one
    std::int64_t process = 0;
    std::string startupId;
};

bool ownerBelongs(const WindowOwner& owner, const Launched& launched) {
    if (!launched.startupId.empty() && owner.startupId == launched.startupId) return true;
    return owner.process > 0 && launched.process > 0 &&
           belongsToLaunch(static_cast<pid_t>(owner.process), static_cast<pid_t>(launched.process));
}

}  // namespace

struct X11WindowFocus::Atoms {
    xcb_atom_t netWmPid = 0;
    xcb_atom_t netStartupId = 0;
    xcb_atom_t netActiveWindow = 0;
    xcb_atom_t netClientList = 0;
    bool managerActivates = false;  // the window manager takes _NET_ACTIVE_WINDOW requests
    std::optional<X11WindowOwner> owner;
};

namespace {

// The requests that tell a window's owner, asked at once: one round trip a window, or one for a list.
struct OwnerRequests {
    xcb_get_property_cookie_t process;
    xcb_get_property_cookie_t startupId;
};

class Looker {
public:
    // `readLeaders`: the launched process has ended (it handed its work on) or none is known, so the
    // client leader may name the launch; while it runs, its own windows name it.
    Looker(X11Connection& x, const X11WindowFocus::Atoms& atoms, const Launched& launched, bool readLeaders)
        : x_{x}, atoms_{atoms}, launched_{launched}, readLeaders_{readLeaders} {}

    OwnerRequests askOwner(xcb_window_t window) {
        return {xcb_get_property(x_.xcb(), 0, window, atoms_.netWmPid, XCB_ATOM_CARDINAL, 0, 1),
                xcb_get_property(x_.xcb(), 0, window, atoms_.netStartupId, XCB_ATOM_ANY, 0, 256)};
    }

    // A window gone meanwhile (BadWindow) has no owner; the connection's failure is kept by it.
    WindowOwner ownerFrom(const OwnerRequests& asked) {
        WindowOwner owner;
        if (const PropertyReply pid = x_.reply<xcb_get_property_reply_t>(asked.process.sequence, "_NET_WM_PID");
            pid && (*pid)->format == 32 && xcb_get_property_value_length(pid->get()) >= 4) {
            owner.marked = true;
            owner.process = *static_cast<const std::uint32_t*>(xcb_get_property_value(pid->get()));
        }
        if (const PropertyReply id = x_.reply<xcb_get_property_reply_t>(asked.startupId.sequence, "_NET_STARTUP_ID");
            id && (*id)->format == 8 && (*id)->type != XCB_ATOM_NONE) {
            owner.marked = true;
            owner.startupId = startupIdIn(id->get());
        }
        return owner;
    }

    // What the window's own properties leave out, from X-Resource and its client leader.
    WindowOwner completed(WindowOwner owner, xcb_window_t window) {
        if (owner.process == 0) owner.process = atoms_.owner->processOf(window);
        if (owner.startupId.empty() && !launched_.startupId.empty() && readLeaders_)
            owner.startupId = atoms_.owner->leaderStartupIdOf(window);
        return owner;
    }

    // The client window that holds the input focus, walking up from the focused part of it; a
    // client that marks none of its windows is the one that made the focused window.
    std::optional<WindowOwner> focusedClient() {
        const auto focus = x_.reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(x_.xcb()).sequence, "the input focus");
        if (!focus || (*focus)->focus == XCB_NONE || (*focus)->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return std::nullopt;
        xcb_window_t window = (*focus)->focus;
        for (int depth = 0; depth < kDeepestWindow && window != x_.root() && window != XCB_NONE; ++depth) {
            const OwnerRequests asked = askOwner(window);
            const auto tree = xcb_query_tree(x_.xcb(), window);
            const WindowOwner owner = ownerFrom(asked);
            const auto parent = x_.reply<xcb_query_tree_reply_t>(tree.sequence, "the focused window's parent");
            if (owner.marked) return completed(owner, window);
            if (!parent) return std::nullopt;
            window = (*parent)->parent;
        }
        return completed({}, (*focus)->focus);
    }

    // The top-level windows: the window manager's client list, or the root's children without one.
    std::vector<xcb_window_t> clientWindows() {
        const PropertyReply listed = x_.reply<xcb_get_property_reply_t>(
            xcb_get_property(x_.xcb(), 0, x_.root(), atoms_.netClientList, XCB_ATOM_WINDOW, 0, 65536).sequence,
            "_NET_CLIENT_LIST");
        if (listed && (*listed)->format == 32 && (*listed)->type != XCB_ATOM_NONE) {
            const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(listed->get()));
            return {windows, windows + xcb_get_property_value_length(listed->get()) / 4};
        }
        const auto tree = x_.reply<xcb_query_tree_reply_t>(xcb_query_tree(x_.xcb(), x_.root()).sequence, "the root's windows");
        if (!tree) return {};
        const xcb_window_t* children = xcb_query_tree_children(tree->get());
        return {children, children + xcb_query_tree_children_length(tree->get())};
    }

    xcb_window_t windowOfLaunch() {
        const std::vector<xcb_window_t> windows = clientWindows();
        std::vector<OwnerRequests> asked;
        asked.reserve(windows.size());
        for (const xcb_window_t window : windows) asked.push_back(askOwner(window));
        xcb_window_t found = XCB_NONE;
        // Every reply is taken, so none is left waiting in the connection.
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const WindowOwner owner = ownerFrom(asked[i]);
            if (found == XCB_NONE && ownerBelongs(completed(owner, windows[i]), launched_)) found = windows[i];
        }
        return found;
    }

private:
    X11Connection& x_;
    const X11WindowFocus::Atoms& atoms_;
    const Launched& launched_;
    bool readLeaders_;
};

bool supports(X11Connection& x, xcb_atom_t wanted) {
    const Result<xcb_atom_t> supported = x.atom("_NET_SUPPORTED");
    if (!supported) return false;
    const PropertyReply reply = x.reply<xcb_get_property_reply_t>(
        xcb_get_property(x.xcb(), 0, x.root(), *supported, XCB_ATOM_ATOM, 0, 4096).sequence, "_NET_SUPPORTED");
    if (!reply || (*reply)->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply->get()));
    const int count = xcb_get_property_value_length(reply->get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

}  // namespace

X11WindowFocus::X11WindowFocus(std::shared_ptr<X11Connection> connection) : connection_{std::move(connection)} {}
X11WindowFocus::~X11WindowFocus() = default;

// The atoms once, at the first look; false while the display cannot be used.
bool X11WindowFocus::ready() {
    if (!connection_->ready()) return false;
    if (atoms_) return true;
    auto atoms = std::make_unique<Atoms>();
    for (auto [atom, name] : {std::pair{&atoms->netWmPid, "_NET_WM_PID"}, {&atoms->netStartupId, "_NET_STARTUP_ID"},
                              {&atoms->netActiveWindow, "_NET_ACTIVE_WINDOW"}, {&atoms->netClientList, "_NET_CLIENT_LIST"}}) {
        const Result<xcb_atom_t> interned = connection_->atom(name);
        if (!interned) return false;
        *atom = *interned;
    }
    atoms->managerActivates = supports(*connection_, atoms->netActiveWindow);
    atoms->owner.emplace(connection_->xcb(), [x = connection_](unsigned int sequence) {
        Result<XcbReply<void>> answer = x->reply<void>(sequence, "the window owner's look");
        return answer ? RawReply{std::move(answer).value().release()} : RawReply{};
    }, atoms->netStartupId);
    if (!connection_->ready()) return false;
    atoms_ = std::move(atoms);
    return true;
}

FoundWindow X11WindowFocus::find(const Launched& launched) {
    if (!ready()) return {FocusOnLaunch::NoDisplay};
    // Looked at before the windows: a program that hands its work on ends once the running one has
    // taken it, and that one's window then carries the launch's start-up id.
    const bool runs = launched.process > 0 && launchStillRuns(static_cast<pid_t>(launched.process));
    Looker look{*connection_, *atoms_, launched, !runs};
    const std::optional<WindowOwner> focused = look.focusedClient();
    if (focused && ownerBelongs(*focused, launched)) return {FocusOnLaunch::Focused};
    const xcb_window_t ofLaunch = look.windowOfLaunch();
    if (!connection_->ready()) return {FocusOnLaunch::NoDisplay};
    if (ofLaunch != XCB_NONE) return {FocusOnLaunch::Unfocused, ofLaunch};
    // Without a process to watch there is nothing that could still show a window of it.
    return {runs ? FocusOnLaunch::NoWindowYet : FocusOnLaunch::Ended};
}

void X11WindowFocus::activate(const FoundWindow& found) {
    const auto launchedWindow = static_cast<xcb_window_t>(found.window);
    if (launchedWindow == XCB_NONE || !ready()) return;
    X11Connection& x = *connection_;
    if (atoms_->managerActivates) {
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = launchedWindow;
        request.type = atoms_->netActiveWindow;
        request.data.data32[0] = kSourcePager;
        request.data.data32[1] = XCB_CURRENT_TIME;
        x.expectNoError(xcb_send_event_checked(x.xcb(), 0, x.root(),
                                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                               reinterpret_cast<const char*>(&request)),
                        "_NET_ACTIVE_WINDOW");
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        x.expectNoError(xcb_configure_window_checked(x.xcb(), launchedWindow, XCB_CONFIG_WINDOW_STACK_MODE, &above),
                        "raising the launched window");
        x.expectNoError(xcb_set_input_focus_checked(x.xcb(), XCB_INPUT_FOCUS_PARENT, launchedWindow, XCB_CURRENT_TIME),
                        "the focus for the launched window");
    }
    // The window may be gone by now: a refusal of the request is no reason to stop looking.
    (void)x.sync();
}

}  // namespace tav
