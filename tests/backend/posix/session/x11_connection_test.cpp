// The session's X connection against an X server of the test's own, on an abstract socket: every
// reply is awaited within the bound, a signal ends the wait, a server that ends is named, and an
// error is matched to the request that caused it.
#include "platform/posix/session/x11_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/files/file_descriptor.h"
#include "platform/posix/session/bounded_wait.h"
#include "platform/posix/session/termination_pipe.h"

namespace tav {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

enum class Server {
    Silent,    // takes the connection and never answers its setup
    Mute,      // answers the setup, never a request
    Refusing,  // answers GetInputFocus, refuses MapWindow (BadWindow) and InternAtom (BadAlloc)
    Ending,    // answers the setup, closes at the first request
};

constexpr std::uint8_t kInternAtom = 16;
constexpr std::uint8_t kMapWindow = 8;
constexpr std::uint8_t kGetInputFocus = 43;

template <class T>
void put(std::vector<std::uint8_t>& bytes, T value) {
    // Lowest byte first, so put<std::uint16_t>(bytes, 0x1234) appends 0x34 and then 0x12. The type
    // of the value alone decides how many bytes go out, so callers with plain literals name it.
    for (std::size_t i = 0; i < sizeof value; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A little-endian setup answer with one screen and nothing else.
std::vector<std::uint8_t> setupAnswer() {
    std::vector<std::uint8_t> more;
    put<std::uint32_t>(more, 1);           // release
    put<std::uint32_t>(more, 0x00200000);  // resource id base
    put<std::uint32_t>(more, 0x001FFFFF);  // resource id mask
    put<std::uint32_t>(more, 0);           // motion buffer
    put<std::uint16_t>(more, 4);           // vendor's length
    put<std::uint16_t>(more, 0xFFFF);      // longest request
    for (const std::uint8_t byte : {1, 0, 0, 0, 32, 32, 8, 255, 0, 0, 0, 0}) more.push_back(byte);
    // Four letters, to match the vendor's length given above. A name whose length is not a
    // multiple of four would also need padding, or the client would look for the screen in the
    // wrong place.
    for (const char c : {'f', 'a', 'k', 'e'}) more.push_back(static_cast<std::uint8_t>(c));
    put<std::uint32_t>(more, 0x100);  // the root
    for (int i = 0; i < 4; ++i) put<std::uint32_t>(more, 0);
    for (int i = 0; i < 6; ++i) put<std::uint16_t>(more, 100);
    put<std::uint32_t>(more, 0x21);  // the root visual
    for (const std::uint8_t byte : {0, 0, 24, 0}) more.push_back(byte);
    std::vector<std::uint8_t> answer{1, 0};
    put<std::uint16_t>(answer, 11);
    put<std::uint16_t>(answer, 0);
    // The length counts four-byte units after these eight header bytes: more holds 76 bytes, so 19
    // is sent. Whatever is added to more must keep its size a multiple of four, since the division
    // drops a remainder.
    put<std::uint16_t>(answer, static_cast<std::uint16_t>(more.size() / 4));
    answer.insert(answer.end(), more.begin(), more.end());
    return answer;
}

// Builds the 32 bytes that X uses for an error and for a reply without extra data. Kind 0 is an
// error and kind 1 a reply; the sequence tells the client which request is meant. In an error,
// value is the offending resource and major the refused opcode; in a reply the same four bytes are
// the extra length and must be 0.
std::vector<std::uint8_t> packet(std::uint8_t kind, std::uint8_t code, std::uint16_t sequence, std::uint32_t value,
                                 std::uint8_t major) {
    std::vector<std::uint8_t> bytes{kind, code};
    put(bytes, sequence);
    put(bytes, value);
    put<std::uint16_t>(bytes, 0);
    bytes.push_back(major);
    bytes.resize(32, 0);
    return bytes;
}

class FakeXServer {
public:
    explicit FakeXServer(Server behaviour) : behaviour_{behaviour} {
        // Starts at a number taken from the process id, between 5000 and 24999, so that test
        // programs running side by side seldom meet, and tries the next one when bind fails.
        for (number_ = 5000 + ::getpid() % 20000;; ++number_) {
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(number_);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // Copying from the second byte leaves a zero in front, which makes the name abstract,
            // so no socket file appears. The length must end exactly at the name, because trailing
            // zeros would count as part of it.
            std::memcpy(address.sun_path + 1, name.data(), name.size());
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), length) == 0) break;
        }
        ::listen(listener_.get(), 4);
        // The socket already listens here, so a client may connect as soon as the constructor
        // returns; the kernel holds the connection until serve() accepts it.
        thread_ = std::thread{[this] { serve(); }};
    }
    ~FakeXServer() {
        // The flag comes before the join, because serve() may be idle in readable() and leaves it
        // only on input or on this flag.
        stop_ = true;
        thread_.join();
    }
    std::string display() const { return ":" + std::to_string(number_); }

private:
    // Polls in slices of 20 ms so that stop_ is noticed. A hang-up also counts as readable, and
    // the recv that follows then returns 0. poll ignores a negative descriptor, so readable(-1)
    // just keeps the client connected until the server is stopped.
    bool readable(int fd) {
        pollfd wanted{fd, POLLIN, 0};
        while (!stop_)
            if (::poll(&wanted, 1, 20) == 1) return true;
        return false;
    }
    // Without MSG_NOSIGNAL, writing to a client that has gone would raise SIGPIPE and end the test
    // program.
    void send(int fd, const std::vector<std::uint8_t>& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    void serve() {
        if (!readable(listener_.get())) return;
        const FileDescriptor client{::accept(listener_.get(), nullptr, nullptr)};
        std::vector<std::uint8_t> in(65536);
        if (!readable(client.get()) || ::recv(client.get(), in.data(), in.size(), 0) <= 0) return;  // the setup
        if (behaviour_ == Server::Silent) return (void)readable(-1);
        send(client.get(), setupAnswer());
        std::vector<std::uint8_t> pending;
        std::uint16_t sequence = 0;
        while (readable(client.get())) {
            const ssize_t got = ::recv(client.get(), in.data(), in.size(), 0);
            // Leaving serve() drops the client's descriptor, which is how Ending closes at the
            // first request.
            if (got <= 0 || behaviour_ == Server::Ending) return;
            // One recv may bring part of a request or several at once, so the bytes gather here
            // and are cut by each request's own length.
            pending.insert(pending.end(), in.begin(), in.begin() + got);
            while (pending.size() >= 4) {
                // Bytes 2 and 3 give the length in four-byte units, header included: 3 and 0 mean
                // 12 bytes. A zero length has to stop the loop, since erasing nothing would repeat
                // it forever.
                const std::size_t length = 4u * (pending[2] | pending[3] << 8);
                if (length == 0 || pending.size() < length) break;
                // The sequence rises for each request, answered or not, because the client numbers
                // its requests the same way; skipping one would pin an error on the wrong request.
                answer(client.get(), pending[0], ++sequence, pending);
                pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(length));
            }
        }
    }

    void answer(int fd, std::uint8_t opcode, std::uint16_t sequence, const std::vector<std::uint8_t>& request) {
        // Mute gets this far too: its requests are read and counted, but nothing goes back.
        if (behaviour_ != Server::Refusing) return;
        // libxcb sends this request by itself to learn whether earlier requests without a reply
        // went through, so checked requests can be settled only if it is answered.
        if (opcode == kGetInputFocus) send(fd, packet(1, 0, sequence, 0, 0));
        if (opcode == kInternAtom) send(fd, packet(0, 11, sequence, 0, kInternAtom));  // BadAlloc
        if (opcode == kMapWindow) {
            // The window id follows the four-byte header and goes back as the error's value, which
            // is how 0x456 reaches the text of the refusal.
            const std::uint32_t window = request[4] | request[5] << 8 | request[6] << 16 | request[7] << 24;
            send(fd, packet(0, 3, sequence, window, kMapWindow));  // BadWindow
        }
    }

    Server behaviour_;
    FileDescriptor listener_{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    int number_ = 0;
    // Written by the destructor's thread and read by the serving one, hence atomic.
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

std::string silenceOn(const std::string& display) {
    return "the X display \"" + display + "\" did not answer within 5 seconds";
}

template <class Call>
std::chrono::milliseconds timed(Call call) {
    const auto start = Clock::now();
    call();
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

TEST(X11ConnectionTest, ASilentServerIsGivenUpAtTheBoundAndStaysSo) {
    for (const Server behaviour : {Server::Silent, Server::Mute}) {
        const FakeXServer server{behaviour};
        X11Connection x{server.display()};
        Status first = Status::success();
        // Silent already stalls the setup, so ready() is what fails; Mute lets the setup pass and
        // stalls the first reply, so an atom is asked for.
        const auto waited = timed([&] { first = behaviour == Server::Silent ? x.ready() : x.atom("WM_NAME").status(); });
        EXPECT_EQ(first.reason(), silenceOn(server.display()));
        EXPECT_GE(waited, 4900ms);
        EXPECT_LT(waited, 7s);  // a hang guard
        const auto again = timed([&] { EXPECT_EQ(x.atom("WM_NAME").reason(), silenceOn(server.display())); });
        EXPECT_LT(again, 100ms) << "the lost connection is not waited on again";
    }
}

TEST(X11ConnectionTest, ATerminationSignalEndsTheWaitForAnAnswer) {
    const FakeXServer server{Server::Mute};
    X11Connection x{server.display()};
    ASSERT_TRUE(x.ready().ok());
    // Has to exist before SIGTERM is raised, as the signal's default action would end the test
    // program.
    const TerminationPipe termination;
    std::thread signaller{[] {
        // Gives the main thread time to enter its wait. An end within one second then shows that
        // the signal stopped the wait and not the five-second bound.
        std::this_thread::sleep_for(200ms);
        std::raise(SIGTERM);
    }};
    Status asked = Status::success();
    const auto waited = timed([&] { asked = x.atom("WM_NAME").status(); });
    signaller.join();
    EXPECT_EQ(asked.reason(), stoppedReason());
    EXPECT_LT(waited, 1s);
}

TEST(X11ConnectionTest, AServerThatEndsIsNamed) {
    const FakeXServer server{Server::Ending};
    X11Connection x{server.display()};
    ASSERT_TRUE(x.ready().ok());
    EXPECT_EQ(x.atom("WM_NAME").reason(), "the connection to the X display \"" + server.display() + "\" was lost");
    EXPECT_EQ(x.sync().reason(), "the connection to the X display \"" + server.display() + "\" was lost");
}

TEST(X11ConnectionTest, AnErrorIsMatchedToTheRequestThatCausedItAndTheConnectionGoesOn) {
    const FakeXServer server{Server::Refusing};
    X11Connection x{server.display()};
    ASSERT_TRUE(x.ready().ok());
    const std::string refused = "the X display \"" + server.display() + "\" refused ";
    EXPECT_EQ(x.atom("WM_NAME").reason(), refused + "the atom WM_NAME: BadAlloc (request 16.0, value 0x00000000)");

    // Of two checked requests only the second fails, and the refusal names it.
    x.expectNoError(xcb_unmap_window_checked(x.xcb(), 0x123), "the unmap");
    // The server sends nothing for the unmap. For a request without a reply that means success
    // once a later answer arrives, so only the map's sequence number carries an error.
    x.expectNoError(xcb_map_window_checked(x.xcb(), 0x456), "the map");
    EXPECT_EQ(x.sync().reason(), refused + "the map: BadWindow (request 8.0, value 0x00000456)");
    EXPECT_TRUE(x.sync().ok()) << "a refusal leaves the connection in use";
}

}  // namespace
}  // namespace tav
