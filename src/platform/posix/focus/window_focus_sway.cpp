/*
 * Finds a launch's window in the compositor's tree and focuses it, by messages over a Unix stream
 * socket. Both find() and activate() go through request(), which connects if there is no socket,
 * and exchange(), which sends one message and reads its whole reply before another can be sent.
 * The socket is kept between calls and dropped when an exchange fails, so the next call connects
 * afresh.
 */
#include "platform/posix/focus/window_focus_sway.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/portable/sway_tree.h"
#include "platform/posix/launching/process_family.h"

namespace tav {

namespace {

using Clock = std::chrono::steady_clock;

// Below a second, so that a close or SIGTERM during a look is still honoured within one.
constexpr std::chrono::milliseconds kReplyBound{900};
constexpr std::string_view kMagic = "i3-ipc";
constexpr std::uint32_t kRunCommand = 0;
constexpr std::uint32_t kGetTree = 4;
// A tree of a few thousand windows is well under this; more is no reply of sway's.
constexpr std::uint32_t kLargestReply = 64u << 20;

// Waits for the socket within what is left of the bound; false when the time is up or it failed.
bool ready(int socket, short events, Clock::time_point deadline) {
    // Rounded up, so that a last 0.4 ms is still waited for as 1 ms instead of counting as time
    // up.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd wanted{socket, events, 0};
    // POLLHUP alone is let through: bytes sent before the peer closed can still be read, and recv
    // then returns 0, which ends readAll().
    return ::poll(&wanted, 1, static_cast<int>(left)) == 1 && (wanted.revents & (POLLERR | POLLNVAL)) == 0;
}

bool writeAll(int socket, std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        if (!ready(socket, POLLOUT, deadline)) return false;
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that could end the
        // program; MSG_DONTWAIT leaves all waiting to ready(), which knows the deadline.
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool readAll(int socket, char* into, std::size_t size, Clock::time_point deadline) {
    while (size > 0) {
        if (!ready(socket, POLLIN, deadline)) return false;
        const ssize_t got = ::recv(socket, into, size, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (got <= 0) return false;
        into += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

std::string header(std::uint32_t type, std::uint32_t length) {
    std::string bytes{kMagic};
    // The length goes before the type, both in the host's byte order: 6 + 4 + 4 = 14 bytes, the
    // size exchange() reads back.
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes.append(reinterpret_cast<const char*>(&type), sizeof type);
    return bytes;
}

}  // namespace

SwayWindowFocus::SwayWindowFocus(std::string socketPath) : socketPath_{std::move(socketPath)} {}

bool SwayWindowFocus::connect() {
    if (socket_) return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An equal size is refused too, as the copy below needs one more byte for the terminating
    // null.
    if (socketPath_.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    socket_.emplace(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket_->valid() || ::connect(socket_->get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        socket_.reset();
    return socket_.has_value();
}

std::string SwayWindowFocus::request(std::uint32_t type, std::string_view payload) {
    if (!connect()) return {};
    std::optional<std::string> body = exchange(type, payload);
    // A connection left in the middle of a reply cannot be read from again.
    if (!body) socket_.reset();
    return body.value_or(std::string{});
}

std::optional<std::string> SwayWindowFocus::exchange(std::uint32_t type, std::string_view payload) {
    const int socket = socket_->get();
    // One deadline covers the write and both reads, so a reply that trickles in cannot stretch the
    // bound.
    const auto deadline = Clock::now() + kReplyBound;
    if (!writeAll(socket, header(type, static_cast<std::uint32_t>(payload.size())) + std::string{payload}, deadline))
        return std::nullopt;
    std::array<char, 14> answer{};
    if (!readAll(socket, answer.data(), answer.size(), deadline)) return std::nullopt;
    std::uint32_t length = 0;
    std::memcpy(&length, answer.data() + kMagic.size(), sizeof length);
    // Checked before the body is allocated, since the length comes from the peer.
    if (std::string_view{answer.data(), kMagic.size()} != kMagic || length > kLargestReply) return std::nullopt;
    std::string body(length, '\0');
    if (!readAll(socket, body.data(), length, deadline)) return std::nullopt;
    return body;
}

FoundWindow SwayWindowFocus::find(const Launched& launched) {
    const std::string tree = request(kGetTree, {});
    std::optional<SwayNode> focused;
    std::int64_t ofLaunch = 0;
    const auto belongs = [&](const SwayNode& node) {
        return node.pid > 0 && launched.process > 0 &&
               belongsToLaunch(static_cast<pid_t>(node.pid), static_cast<pid_t>(launched.process));
    };
    const bool read = !tree.empty() && forEachSwayNode(tree, [&](const SwayNode& node) {
        // The last focused node visited is kept, but the first node of the launch.
        if (node.focused) focused = node;
        if (ofLaunch == 0 && belongs(node)) ofLaunch = node.id;
    });
    if (!read) return {FocusOnLaunch::CannotTell};
    // The focused node goes first: if a launch has nodes 7 and 9 and 9 is focused, the answer is
    // Focused with 9, though ofLaunch is 7.
    if (focused && belongs(*focused)) return {FocusOnLaunch::Focused, static_cast<WindowId>(focused->id)};
    if (ofLaunch != 0) return {FocusOnLaunch::Unfocused, static_cast<WindowId>(ofLaunch)};
    if (launched.process > 0 && launchStillRuns(static_cast<pid_t>(launched.process))) return {FocusOnLaunch::NoWindowYet};
    return {FocusOnLaunch::Ended};
}

void SwayWindowFocus::activate(const FoundWindow& found) {
    // Node 12 gives "[con_id=12] focus". The reply is read though not used; left in the socket, it
    // would be taken for the answer to the next request.
    if (found.window != 0) request(kRunCommand, "[con_id=" + std::to_string(found.window) + "] focus");
}

}  // namespace tav
