/*
 * Sends a bare connection setup to the local socket of an X display and waits a bounded time for a
 * sign of an answer. An error comes back only when the wait runs out or is stopped. A name without
 * a local socket, a failed connect and a failed send all count as success, which leaves the report
 * to Xlib.
 */
#include "platform/posix/keys/x_display_probe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

#include "platform/posix/session/bounded_wait.h"
#include "platform/posix/files/file_descriptor.h"

namespace tav {

namespace {

// The display number of a local display name; nothing for a remote host or another form.
std::optional<unsigned> localDisplayNumber(const std::string& name) {
    const std::size_t colon = name.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string host = name.substr(0, colon);
    if (!host.empty() && host != "unix") return std::nullopt;
    unsigned number = 0;
    const char* first = name.data() + colon + 1;
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, number);
    // The number must end the name or be followed by a screen: "unix:1.0" gives 1, while ":",
    // ":1x" and a number too large for unsigned give nothing.
    if (error != std::errc{} || end == first || (end != last && *end != '.')) return std::nullopt;
    return number;
}

// Connects the socket to the display's: the abstract socket first, then the file, as Xlib does on Linux.
bool connectLocal(const FileDescriptor& socket, unsigned number, bool abstract) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte, which the zeroed struct already holds, so the path
    // goes one byte further on. With at most 26 characters it fits in sun_path.
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.c_str(), path.size());
    // Every counted byte belongs to an abstract name, so the length must be exact: for display 1
    // that is the offset of sun_path plus 17, plus 1 for the leading zero.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    return ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0;
}

}  // namespace

Status probeXDisplay(const std::string& name) {
    const std::optional<unsigned> number = localDisplayNumber(name);
    if (!number) return Status::success();
    const FileDescriptor abstractSocket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    // A socket of its own, so the second attempt does not depend on the state a failed connect
    // left in the first.
    const FileDescriptor fileSocket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    int connected = -1;
    if (abstractSocket.valid() && connectLocal(abstractSocket, *number, true)) connected = abstractSocket.get();
    else if (fileSocket.valid() && connectLocal(fileSocket, *number, false)) connected = fileSocket.get();
    if (connected < 0) return Status::success();  // Xlib says why
    // A connection setup without authorization: any server answers it, if only with a refusal.
    constexpr std::array<unsigned char, 12> kSetup{'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // MSG_NOSIGNAL turns a connection the server has already closed into a failed send instead of
    // a SIGPIPE that could end the program.
    if (::send(connected, kSetup.data(), kSetup.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(kSetup.size()))
        return Status::success();
    const WaitEnd end = waitForDescriptor(connected, POLLIN, kDisplayAnswerLimit);
    if (end == WaitEnd::Stopped) return Status::stopped(stoppedReason());
    if (end == WaitEnd::TimedOut)
        return Status::failure("the X display \"" + name + "\" did not answer within " +
                               std::to_string(kDisplayAnswerLimit.count()) + " seconds");
    return Status::success();
}

}  // namespace tav
