#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace tav {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
using RawReply = std::unique_ptr<void, FreeReply>;
// Waits for the reply to the request of this sequence number within the caller's bound; null when
// the request failed or the server did not answer in time.
using AwaitReply = std::function<RawReply(unsigned int sequence)>;

// What tells a window's owner where the window itself does not: the X-Resource extension names the
// process of a local client that sets no _NET_WM_PID (xcalc, xedit ...), and the client leader
// carries the start-up id that GTK puts there rather than on the top-level.
class X11WindowOwner {
public:
    // Asks the server for X-Resource and the atoms; every wait goes through `await`.
    X11WindowOwner(xcb_connection_t* connection, AwaitReply await, xcb_atom_t netStartupId);

    // The process of the client that made the window; 0 when the server does not tell.
    std::int64_t processOf(xcb_window_t window) const;
    // The start-up id on the window's WM_CLIENT_LEADER (another window); empty when none.
    std::string leaderStartupIdOf(xcb_window_t window) const;

private:
    xcb_connection_t* connection_;
    AwaitReply await_;
    xcb_atom_t netStartupId_;
    xcb_atom_t clientLeader_ = XCB_ATOM_NONE;
    bool resources_ = false;  // the server offers X-Resource 1.2's client ids
};

// The start-up id in a _NET_STARTUP_ID reply; empty when the property is not there.
std::string startupIdIn(const xcb_get_property_reply_t* reply);

}  // namespace tav
