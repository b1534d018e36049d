#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/status.h"

namespace tav {

struct XcbFree {
    void operator()(void* memory) const { std::free(memory); }
};
template <class Reply>
using XcbReply = std::unique_ptr<Reply, XcbFree>;

// The session's one connection to its X display, made at the first use. Every reply is awaited
// with a deadline (kDisplayAnswerLimit) on the connection's descriptor, the termination pipe
// watched beside it. A display that stays silent so long or ends has lost the connection: its
// socket is shut, so nothing can wait on it again, and every later use fails with that reason.
// An error of a request is matched to it and named in the refusal.
class X11Connection {
public:
    explicit X11Connection(std::string displayName);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // Connected, or why not: no display, silence, a stop of the run, the connection lost.
    Status ready();
    xcb_connection_t* xcb() const { return xcb_; }
    xcb_window_t root() const { return root_; }
    const std::string& name() const { return name_; }

    // The reply to the request of `sequence`, or the reason; `what` names the request in a refusal.
    template <class Reply>
    Result<XcbReply<Reply>> reply(unsigned int sequence, std::string_view what) {
        const Result<void*> raw = awaitReply(sequence, what);
        if (!raw) return Result<XcbReply<Reply>>::failure(raw.status());
        return XcbReply<Reply>{static_cast<Reply*>(*raw)};
    }
    // A request without a reply, sent with its _checked function: its error is taken at the next sync.
    void expectNoError(xcb_void_cookie_t cookie, std::string what);
    // Returns once the server has handled every request sent: the first error of the checked requests
    // since the last sync, or the silence or loss.
    Status sync();
    // Runs library code that waits for replies without a bound (xkbcommon-x11) on a thread of its
    // own under the same deadline; a silent display has its socket shut, which ends the call.
    Status bounded(const std::function<void()>& blockingCall);
    Result<xcb_atom_t> atom(std::string_view atomName);
    // Hands each event that has come to `take`, errors of unchecked requests included.
    void takeEvents(const std::function<void(const xcb_generic_event_t&)>& take);

private:
    Status connect();
    Result<void*> awaitReply(unsigned int sequence, std::string_view what);
    Status lose(Status reason);
    Status silence() const;
    Status ended() const;
    std::string refusal(const xcb_generic_error_t& error, std::string_view what) const;

    std::string name_;
    xcb_connection_t* xcb_ = nullptr;
    int socket_ = -1;  // xcb's descriptor, shut when the display is given up
    xcb_window_t root_ = 0;
    bool tried_ = false;
    Status health_ = Status::success();
    std::vector<std::pair<xcb_void_cookie_t, std::string>> checked_;
};

}  // namespace tav
