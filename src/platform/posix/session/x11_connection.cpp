/*
 * Keeps one connection to an X display on which waits for the server are bounded by
 * kDisplayAnswerLimit. ready() connects on its first call and must have succeeded before requests
 * are made. Replies are then polled for in awaitReply(), while xcb calls that block run through
 * bounded() on a worker thread. Checked requests are noted by expectNoError() and settled together
 * by sync(). All of them share health_: once it holds a failure, waits return it without touching
 * the server.
 */
#include "platform/posix/session/x11_connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcbext.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <thread>

#include "platform/posix/session/bounded_wait.h"
#include "platform/posix/session/self_pipe.h"
#include "platform/posix/session/x11_socket.h"

namespace tav {

namespace {

using Clock = std::chrono::steady_clock;

// Indexed by the core protocol's error codes, which start at 1; the empty first entry keeps the
// index equal to the code.
constexpr std::array<std::string_view, 18> kCoreErrors{
    "", "BadRequest", "BadValue", "BadWindow", "BadPixmap", "BadAtom", "BadCursor", "BadFont", "BadMatch",
    "BadDrawable", "BadAccess", "BadAlloc", "BadColor", "BadGC", "BadIDChoice", "BadName", "BadLength",
    "BadImplementation"};

std::string errorName(std::uint8_t code) {
    // Code 3 gives "BadWindow". Codes from 18 on lie outside the table and are shown as numbers,
    // so 130 gives "error 130".
    if (code > 0 && code < kCoreErrors.size()) return std::string{kCoreErrors[code]};
    return "error " + std::to_string(code);
}

std::chrono::milliseconds leftUntil(Clock::time_point deadline) {
    return std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
}

}  // namespace

X11Connection::X11Connection(std::string displayName) : name_{std::move(displayName)} {}

X11Connection::~X11Connection() {
    if (xcb_) xcb_disconnect(xcb_);
}

Status X11Connection::ready() {
    // One attempt only: the flag is set first and the outcome kept, so a failed connect is not
    // repeated. Later calls also see a connection that was lost since.
    if (!tried_) {
        tried_ = true;
        health_ = connect();
    }
    return health_;
}

Status X11Connection::connect() {
    if (name_.empty()) return Status::unavailable("there is no X display (DISPLAY is not set)");
    Result<std::unique_ptr<X11Socket>> reached = connectX11Socket(name_);
    if (!reached) return reached.status();
    X11Socket& socket = **reached;
    // xcb owns a copy of the descriptor; ours stays open to shut a setup that hangs.
    const int handed = ::fcntl(socket.socket->get(), F_DUPFD_CLOEXEC, 0);
    if (handed < 0) return Status::unavailable("cannot open the X display \"" + name_ + "\": " + std::strerror(errno));
    xcb_auth_info_t auth{static_cast<int>(socket.authName.size()), socket.authName.data(),
                         static_cast<int>(socket.authData.size()), socket.authData.data()};
    // Set before the blocking setup, because bounded() shuts down socket_ when time runs out. The
    // shutdown acts on the socket itself and so reaches xcb's duplicate descriptor too.
    socket_ = socket.socket->get();
    xcb_connection_t* made = nullptr;
    const Status setUp = bounded([&] { made = xcb_connect_to_fd(handed, socket.authName.empty() ? nullptr : &auth); });
    // Stored even when the setup failed, since xcb returns an object in that case as well and the
    // destructor has to release it. While the setup ran xcb_ was unset, so bounded() could not
    // check it for errors and this function does so below.
    xcb_ = made;
    // From here on a shutdown goes through xcb's own descriptor, as the socket object behind the
    // first one ends with this function.
    socket_ = xcb_get_file_descriptor(xcb_);
    if (!setUp) return setUp;
    if (xcb_connection_has_error(xcb_))
        return Status::unavailable("cannot open the X display \"" + name_ + "\": the server refused or closed the connection");
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(xcb_));
    // Stops at the last screen when the number is too high: with two screens, asking for screen 5
    // takes the root of the second.
    for (int i = 0; i < socket.screen && screen.rem > 1; ++i) xcb_screen_next(&screen);
    root_ = screen.data->root;
    return Status::success();
}

// Runs a call that may block for ever on a thread of its own and waits for its byte on a pipe. On
// a timeout or a stop the socket is shut down, which makes the call fail and return, so the join
// ends. That costs the connection, and so even a stop is recorded as its loss.
Status X11Connection::bounded(const std::function<void()>& blockingCall) {
    if (!health_) return health_;
    const SelfPipe done{"X call pipe"};
    std::thread worker{[&] {
        blockingCall();
        done.notify();
    }};
    const WaitEnd end = waitForDescriptor(done.readEnd(), POLLIN, kDisplayAnswerLimit);
    if (end != WaitEnd::Ready) ::shutdown(socket_, SHUT_RDWR);  // ends the call's wait
    // Joined on each path before returning, because the worker uses the pipe and the caller's
    // captured variables by reference.
    worker.join();
    if (end == WaitEnd::Stopped) return lose(Status::stopped(stoppedReason()));
    if (end == WaitEnd::TimedOut) return lose(silence());
    if (xcb_ && xcb_connection_has_error(xcb_)) return lose(ended());
    return Status::success();
}

Result<void*> X11Connection::awaitReply(unsigned int sequence, std::string_view what) {
    if (!health_) return Result<void*>::failure(health_);
    // A request left in xcb's buffer would never be answered, and the loop below would wait out
    // the whole limit.
    if (xcb_flush(xcb_) <= 0) return Result<void*>::failure(lose(ended()));
    const auto deadline = Clock::now() + kDisplayAnswerLimit;
    for (;;) {
        void* answer = nullptr;
        xcb_generic_error_t* error = nullptr;
        // True means the request is settled: by an error, by a reply, or by neither, which means
        // that the connection has ended.
        if (xcb_poll_for_reply(xcb_, sequence, &answer, &error)) {
            const XcbReply<xcb_generic_error_t> refused{error};
            if (refused) return Result<void*>::failure(refusal(*refused, what));
            if (!answer) return Result<void*>::failure(lose(ended()));
            // A plain pointer to memory that xcb allocated; the caller has to take ownership of
            // it.
            return answer;
        }
        if (xcb_connection_has_error(xcb_)) return Result<void*>::failure(lose(ended()));
        const auto left = leftUntil(deadline);
        if (left.count() <= 0) {
            ::shutdown(socket_, SHUT_RDWR);
            return Result<void*>::failure(lose(silence()));
        }
        // Ready and TimedOut both go round again, the latter to meet the deadline check above. A
        // stop keeps the connection, so the reply is discarded, or xcb would store it unclaimed
        // when it came.
        if (waitForDescriptor(socket_, POLLIN, left) == WaitEnd::Stopped) {
            xcb_discard_reply(xcb_, sequence);
            return Result<void*>::failure(stoppedReason(), Failure::Stopped);
        }
    }
}

// The cookie must come from a checked request, as only such errors are held back for sync(); what
// names the request in the message.
void X11Connection::expectNoError(xcb_void_cookie_t cookie, std::string what) {
    checked_.emplace_back(cookie, std::move(what));
}

Status X11Connection::sync() {
    if (!health_) {
        checked_.clear();
        return health_;
    }
    // The focus itself is of no interest: this is a small request with a reply, and the server
    // handles a client's requests in order, so the reply shows that the earlier ones are done.
    Status outcome = reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(xcb_).sequence, "a round trip").status();
    // Only once the server has answered a later request does taking a checked request's error not wait.
    if (!outcome) {
        // After a stop or a refusal the connection lives on, and errors of the noted requests
        // would otherwise stay stored in it.
        if (health_)
            for (const auto& [cookie, what] : checked_) xcb_discard_reply(xcb_, cookie.sequence);
        checked_.clear();
        return outcome;
    }
    for (const auto& [cookie, what] : checked_) {
        const XcbReply<xcb_generic_error_t> error{xcb_request_check(xcb_, cookie)};
        // The first refusal is the one reported. The loop still goes on, so that the remaining
        // errors are taken and freed.
        if (error && outcome) outcome = Status::failure(refusal(*error, what));
    }
    checked_.clear();
    return outcome;
}

// Costs a round trip per call, as nothing is cached here. The zero asks the server to create an
// atom that does not exist yet.
Result<xcb_atom_t> X11Connection::atom(std::string_view atomName) {
    if (const Status alive = ready(); !alive) return Result<xcb_atom_t>::failure(alive);
    const auto cookie = xcb_intern_atom(xcb_, 0, static_cast<std::uint16_t>(atomName.size()), atomName.data());
    const auto answer = reply<xcb_intern_atom_reply_t>(cookie.sequence, "the atom " + std::string{atomName});
    if (!answer) return Result<xcb_atom_t>::failure(answer.status());
    return (*answer)->atom;
}

// Hands over the events that are there already and does not wait for more; each is valid only
// during its call of take.
void X11Connection::takeEvents(const std::function<void(const xcb_generic_event_t&)>& take) {
    if (!health_) return;
    while (const XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(xcb_)}) take(*event);
}

Status X11Connection::lose(Status reason) {
    // The first reason stays: a later failure is usually a consequence of it and would hide the
    // cause.
    if (health_) health_ = std::move(reason);
    return health_;
}

Status X11Connection::silence() const {
    return Status::unavailable("the X display \"" + name_ + "\" did not answer within " +
                           std::to_string(kDisplayAnswerLimit.count()) + " seconds");
}

Status X11Connection::ended() const {
    return Status::unavailable("the connection to the X display \"" + name_ + "\" was lost");
}

std::string X11Connection::refusal(const xcb_generic_error_t& error, std::string_view what) const {
    // "0x" with eight digits and the closing null takes 11 of the 16 bytes.
    char value[16];
    std::snprintf(value, sizeof value, "0x%08x", error.resource_id);
    return "the X display \"" + name_ + "\" refused " + std::string{what} + ": " + errorName(error.error_code) +
           " (request " + std::to_string(error.major_code) + "." + std::to_string(error.minor_code) + ", value " +
           value + ")";
}

}  // namespace tav
