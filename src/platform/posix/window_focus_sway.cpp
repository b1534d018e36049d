/*
 * Asks the compositor over a Unix socket for its window tree, tells from it whether a launched
 * program has the focus, and sends a focus command for one of its windows. A look goes from find
 * through request, connect and exchange to the reply's text, which JsonNodes walks, handing each
 * object that has an id to a callback. The connection is opened on first use and kept; a failed
 * exchange drops it, so that the next request connects anew. find also stores the node that
 * activate names later, so activate depends on an earlier find.
 */
#include "platform/posix/window_focus_sway.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/posix/process_family.h"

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
// value, object and array call one another, so this bounds the stack that nested text can use. The
// outermost value has depth 0; one at depth 257 fails the whole read.
constexpr int kDeepestJson = 256;

// A reader of the JSON that sway writes: only what a node's "id", "pid" and "focused" need is kept.
class JsonNodes {
public:
    JsonNodes(std::string_view text, const std::function<void(const SwayNode&)>& each) : text_{text}, each_{each} {}

    // True only when a single value fills the text, blanks aside. Nodes are reported during the
    // walk, so the callback may have run even when the result is false.
    bool read() {
        if (!value(0)) return false;
        blanks();
        return at_ == text_.size();
    }

private:
    void blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    bool take(char c) {
        blanks();
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    // Escapes are stepped over, not decoded: no name that matters holds one.
    std::optional<std::string_view> string() {
        if (!take('"')) return std::nullopt;
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
        // A backslash as the very last character moves at_ to one past the size, hence >= and not
        // ==.
        if (at_ >= text_.size()) return std::nullopt;
        return text_.substr(start, at_++ - start);
    }
    bool word(std::string_view expected) {
        if (text_.substr(at_, expected.size()) != expected) return false;
        at_ += expected.size();
        return true;
    }
    std::optional<double> number() {
        const std::size_t start = at_;
        while (at_ < text_.size() && std::strchr("+-0123456789.eE", text_[at_])) ++at_;
        if (at_ == start) return std::nullopt;
        // strtod needs a terminated string, which a view into the text is not, so the digits are
        // copied.
        return std::strtod(std::string{text_.substr(start, at_ - start)}.c_str(), nullptr);
    }
    // Called with at_ behind the opening brace. A node is reported at its closing brace, so inner
    // nodes come before the one that holds them: in {"id":1,"nodes":[{"id":2}]} node 2 is reported
    // first.
    bool object(int depth) {
        SwayNode node;
        bool hasId = false;
        if (take('}')) return true;
        do {
            const auto name = string();
            if (!name || !take(':')) return false;
            blanks();
            // The blanks are skipped first so that the slice starts at the value itself; a leading
            // space would make the comparison with "true" fail.
            const std::size_t start = at_;
            if (!value(depth + 1)) return false;
            const std::string_view read = text_.substr(start, at_ - start);
            if (*name == "id") {
                hasId = true;
                // Read from the slice as an integer, since the double that number() gives is exact
                // only up to 2^53. A value such as null gives 0.
                node.id = std::strtoll(std::string{read}.c_str(), nullptr, 10);
            } else if (*name == "pid") {
                node.pid = std::strtoll(std::string{read}.c_str(), nullptr, 10);
            } else if (*name == "focused") {
                node.focused = read == "true";
            }
        } while (take(','));
        if (!take('}')) return false;
        if (hasId) each_(node);
        return true;
    }
    bool array(int depth) {
        if (take(']')) return true;
        do {
            if (!value(depth + 1)) return false;
        } while (take(','));
        return take(']');
    }
    bool value(int depth) {
        if (depth > kDeepestJson) return false;
        blanks();
        if (at_ >= text_.size()) return false;
        switch (text_[at_]) {
        case '{': ++at_; return object(depth);
        case '[': ++at_; return array(depth);
        case '"': return string().has_value();
        case 't': return word("true");
        case 'f': return word("false");
        case 'n': return word("null");
        default: return number().has_value();
        }
    }

    std::string_view text_;
    // Only a reference: the function must outlive the reader.
    const std::function<void(const SwayNode&)>& each_;
    std::size_t at_ = 0;
};

// Waits for the socket within what is left of the bound; false when the time is up or it failed.
bool ready(int socket, short events, Clock::time_point deadline) {
    // Rounded up, so that 0.4 ms left still waits for 1 ms instead of counting as no time at all.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd wanted{socket, events, 0};
    // POLLHUP is let through: bytes sent before the other end closed can still be read, and recv
    // then reports the end.
    return ::poll(&wanted, 1, static_cast<int>(left)) == 1 && (wanted.revents & (POLLERR | POLLNVAL)) == 0;
}

bool writeAll(int socket, std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        if (!ready(socket, POLLOUT, deadline)) return false;
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would by default end the program.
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

// The length goes before the type, the reverse of the parameters, both in the machine's own byte
// order. A tree request is the magic, then 0 and 4.
std::string header(std::uint32_t type, std::uint32_t length) {
    std::string bytes{kMagic};
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes.append(reinterpret_cast<const char*>(&type), sizeof type);
    return bytes;
}

}  // namespace

bool forEachSwayNode(std::string_view json, const std::function<void(const SwayNode&)>& each) {
    return JsonNodes{json, each}.read();
}

SwayWindowFocus::SwayWindowFocus(std::string socketPath) : socketPath_{std::move(socketPath)} {}

bool SwayWindowFocus::connect() {
    if (socket_) return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An equal size is refused too, because the terminator copied below needs the last byte.
    if (socketPath_.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    socket_.emplace(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // On failure socket_ is emptied, so a value in it means connected, which the early return
    // above relies on.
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

// Needs a connected socket_. One deadline covers the request and the whole reply, so many small
// pieces cannot stretch the wait. nullopt means failure, while an empty string is a reply without
// payload.
std::optional<std::string> SwayWindowFocus::exchange(std::uint32_t type, std::string_view payload) {
    const int socket = socket_->get();
    const auto deadline = Clock::now() + kReplyBound;
    if (!writeAll(socket, header(type, static_cast<std::uint32_t>(payload.size())) + std::string{payload}, deadline))
        return std::nullopt;
    std::array<char, 14> answer{};
    if (!readAll(socket, answer.data(), answer.size(), deadline)) return std::nullopt;
    std::uint32_t length = 0;
    std::memcpy(&length, answer.data() + kMagic.size(), sizeof length);
    // Checked before the body is allocated, so that a wrong length cannot ask for up to 4 GiB.
    if (std::string_view{answer.data(), kMagic.size()} != kMagic || length > kLargestReply) return std::nullopt;
    std::string body(length, '\0');
    if (!readAll(socket, body.data(), length, deadline)) return std::nullopt;
    return body;
}

FocusOnLaunch SwayWindowFocus::find(const Launched& launched) {
    const std::string tree = request(kGetTree, {});
    std::optional<SwayNode> focused;
    std::int64_t ofLaunch = 0;
    const auto belongs = [&](const SwayNode& node) {
        // A node without a pid keeps 0 and must not match a launch whose process is unknown.
        return node.pid > 0 && launched.process > 0 &&
               belongsToLaunch(static_cast<pid_t>(node.pid), static_cast<pid_t>(launched.process));
    };
    const bool read = !tree.empty() && forEachSwayNode(tree, [&](const SwayNode& node) {
        if (node.focused) focused = node;
        if (ofLaunch == 0 && belongs(node)) ofLaunch = node.id;
    });
    if (!read) return FocusOnLaunch::CannotTell;
    if (focused && belongs(*focused)) return FocusOnLaunch::Focused;
    // Set to 0 as well when the launch has no window, so that activate does not use a node from an
    // earlier look.
    launchedNode_ = ofLaunch;
    if (ofLaunch != 0) return FocusOnLaunch::Unfocused;
    if (launched.process > 0 && launchStillRuns(static_cast<pid_t>(launched.process))) return FocusOnLaunch::NoWindowYet;
    return FocusOnLaunch::Ended;
}

void SwayWindowFocus::activate(const Launched&) {
    // Node 17 gives the command "[con_id=17] focus". The reply is read though unused; left in the
    // socket, it would be taken for the answer to the next request.
    if (launchedNode_ != 0) request(kRunCommand, "[con_id=" + std::to_string(launchedNode_) + "] focus");
}

}  // namespace tav
