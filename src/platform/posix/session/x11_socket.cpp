/*
 * Turns a display name into a connected stream socket, together with the cookie that the X setup
 * needs. The name is split into host, display number and screen; the host decides between a local
 * socket and TCP, and both ways end in one connect on a non-blocking descriptor. The cookie is
 * looked up last, because its key is the peer address of the socket that was really reached.
 * Failures travel up as a Result: a stop of the run keeps its kind, while the others are reworded
 * as an unavailable display.
 */
#include "platform/posix/session/x11_socket.h"

#include <X11/Xauth.h>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/posix/session/bounded_wait.h"

namespace tav {

namespace {

using Socket = Result<std::unique_ptr<FileDescriptor>>;

// Xau's families, as the X authority file names them.
constexpr unsigned short kFamilyInternet = 0;
constexpr unsigned short kFamilyInternet6 = 6;
constexpr unsigned short kFamilyLocal = 256;
constexpr int kFirstTcpPort = 6000;

struct ParsedName {
    std::string host;
    int number = 0;
    int screen = 0;
};

// A name that begins with "/" is the socket's path, with or without ":display.screen" after it.
std::optional<ParsedName> parse(const std::string& display) {
    ParsedName parsed;
    if (display.starts_with('/')) {
        // "/path/of/socket:0" gives the host "/path/of/socket". Without a colon rfind gives npos,
        // and substr then keeps the whole name.
        parsed.host = display.substr(0, display.rfind(':'));
        return parsed;
    }
    // xcb allocates the host with malloc, so it is copied and then freed here. ":1.0" gives an
    // empty host, number 1 and screen 0.
    char* host = nullptr;
    if (!xcb_parse_display(display.c_str(), &host, &parsed.number, &parsed.screen)) return std::nullopt;
    parsed.host = host;
    std::free(host);
    return parsed;
}

// A socket connected to the address, a slow connect waited for no longer than the bound.
Socket connectTo(int domain, const sockaddr* address, socklen_t length) {
    // Non-blocking, so that connect returns at once and the wait below can have a bound and notice
    // a stop. The descriptor is still non-blocking when the caller gets it.
    auto socket = std::make_unique<FileDescriptor>(::socket(domain, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket->valid()) return Socket::failure(std::strerror(errno));
    if (::connect(socket->get(), address, length) == 0) return socket;
    if (errno != EINPROGRESS && errno != EAGAIN) return Socket::failure(std::strerror(errno));
    const WaitEnd end = waitForDescriptor(socket->get(), POLLOUT, kDisplayAnswerLimit);
    if (end == WaitEnd::Stopped) return Socket::failure(stoppedReason(), Failure::Stopped);
    if (end == WaitEnd::TimedOut) return Socket::failure("no answer to the connection");
    // The socket turns writable when a connect in progress ends, whether it succeeded or not; a
    // refused TCP port shows only in SO_ERROR.
    int error = 0;
    socklen_t size = sizeof error;
    ::getsockopt(socket->get(), SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0) return Socket::failure(std::strerror(error));
    return socket;
}

// The socket file, or with `abstract` the abstract socket of the same name that Linux servers offer.
Socket connectUnix(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte, which the cleared address already holds, so the
    // path is copied one place further on.
    const std::size_t offset = abstract ? 1 : 0;
    // Keeps at least one zero byte after the path, so that a socket file's name stays terminated.
    if (path.size() + offset >= sizeof address.sun_path) return Socket::failure(std::strerror(ENAMETOOLONG));
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // The exact length matters for an abstract name: trailing zero bytes would count as part of it
    // and name another socket.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    return connectTo(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length);
}

Socket connectLocal(const ParsedName& name) {
    if (name.host.starts_with('/')) return connectUnix(name.host, false);
    // Display 1 is "/tmp/.X11-unix/X1". When the abstract socket fails, the result of the file is
    // the one reported.
    const std::string file = "/tmp/.X11-unix/X" + std::to_string(name.number);
    if (Socket abstract = connectUnix(file, true)) return abstract;
    return connectUnix(file, false);
}

// The address the socket reached, as the X authority file keys it: a loopback or local one by the
// host's name, as xcb does.
std::pair<unsigned short, std::string> authorityAddress(int socket) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) == 0) {
        if (peer.ss_family == AF_INET) {
            const auto& in = reinterpret_cast<const sockaddr_in&>(peer);
            if (ntohl(in.sin_addr.s_addr) >> 24 != 127)
                return {kFamilyInternet, std::string{reinterpret_cast<const char*>(&in.sin_addr), 4}};
        } else if (peer.ss_family == AF_INET6) {
            const auto& in6 = reinterpret_cast<const sockaddr_in6&>(peer);
            if (!IN6_IS_ADDR_LOOPBACK(&in6.sin6_addr))
                return {kFamilyInternet6, std::string{reinterpret_cast<const char*>(&in6.sin6_addr), 16}};
        }
    }
    char host[HOST_NAME_MAX + 1] = "";
    ::gethostname(host, sizeof host);
    return {kFamilyLocal, host};
}

Socket connectTcp(const ParsedName& name) {
    addrinfo wanted{};
    wanted.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Display 1 of a host listens on port 6001.
    const std::string port = std::to_string(kFirstTcpPort + name.number);
    if (const int error = ::getaddrinfo(name.host.c_str(), port.c_str(), &wanted, &found); error != 0)
        return Socket::failure(::gai_strerror(error));
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses{found, &::freeaddrinfo};
    Socket last = Socket::failure("the host has no address");
    for (const addrinfo* address = found; address; address = address->ai_next) {
        last = connectTo(address->ai_family, address->ai_addr, address->ai_addrlen);
        // A refused address leads on to the next one, but a stop of the run ends the search. If
        // all fail, the reason of the last is returned.
        if (last || last.kind() == Failure::Stopped) return last;
    }
    return last;
}

struct AuthFree {
    void operator()(Xauth* auth) const { XauDisposeAuth(auth); }
};

// The user's cookie for the display, where the X authority file holds one.
void authorize(X11Socket& made, int number) {
    const auto [family, address] = authorityAddress(made.socket->get());
    const std::string display = std::to_string(number);
    // Xau takes the types as non-const char pointers, hence the writable array. The length leaves
    // out the final zero: 18.
    char cookie[] = "MIT-MAGIC-COOKIE-1";
    char* types[] = {cookie};
    int lengths[] = {static_cast<int>(sizeof cookie - 1)};
    const std::unique_ptr<Xauth, AuthFree> auth{
        XauGetBestAuthByAddr(family, static_cast<unsigned short>(address.size()), address.data(),
                             static_cast<unsigned short>(display.size()), display.c_str(), 1, types, lengths)};
    // Without an entry both strings stay empty, which tells the caller that no authorization is
    // known.
    if (!auth) return;
    // Assigned by length, since the cookie is binary and may contain zero bytes.
    made.authName.assign(auth->name, auth->name_length);
    made.authData.assign(auth->data, auth->data_length);
}

}  // namespace

Result<std::unique_ptr<X11Socket>> connectX11Socket(const std::string& display) {
    using Connected = Result<std::unique_ptr<X11Socket>>;
    const std::optional<ParsedName> name = parse(display);
    if (!name) return Connected::failure("the X display name \"" + display + "\" cannot be read", Failure::Unavailable);
    const bool local = name->host.empty() || name->host == "unix" || name->host.starts_with('/');
    Socket socket = local ? connectLocal(*name) : connectTcp(*name);
    if (!socket) {
        if (socket.kind() == Failure::Stopped) return Connected::failure(socket.status());
        return Connected::failure("cannot open the X display \"" + display + "\": " + socket.reason(), Failure::Unavailable);
    }
    auto made = std::make_unique<X11Socket>();
    made->socket = std::move(socket).value();
    made->screen = name->screen;
    // Needs made->socket in place, since it asks that socket for its peer.
    authorize(*made, name->number);
    return made;
}

}  // namespace tav
