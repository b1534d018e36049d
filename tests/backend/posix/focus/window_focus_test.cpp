// The Linux focus seam against the real system: which processes belong to a launch, and sway's IPC
// answered by a server of the test's own (one that answers, one that never does).
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/launching/detached_spawn.h"
#include "platform/posix/files/file_descriptor.h"
#include "platform/posix/launching/process_family.h"
#include "platform/posix/focus/window_focus_sway.h"
#include "platform/posix/focus/window_focus_x11.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

template <class Condition>
bool eventually(Condition condition) {
    // At most 500 checks with 10 ms between them, so it gives up after about five seconds. The
    // condition is checked before the first sleep, so one that already holds costs no wait.
    for (int tries = 0; tries < 500; ++tries) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// A folder of its own under the temporary folder, removed at the end.
struct TemporaryFolder {
    // The process id keeps test processes that run at the same time out of each other's folders.
    TemporaryFolder() : path{fs::temp_directory_path() / ("tavrolin-focus-" + std::to_string(::getpid()))} {
        fs::create_directories(path);
    }
    ~TemporaryFolder() { fs::remove_all(path); }
    fs::path path;
};

TEST(ProcessFamilyTest, ALaunchIsItsProcessItsChildrenAndItsSessionUntilAllHaveEnded) {
    TemporaryFolder folder;
    const fs::path script = folder.path / "family";
    const fs::path pids = folder.path / "pids";
    const fs::path stop = folder.path / "stop";
    // The leader starts a child in the background and ends; the child lives until told to stop.
    {
        // The temporary stream closes at the end of the statement, before the script is started:
        // Linux can refuse to execute a file that is still open for writing. In the script, $! is
        // the process id of the background loop, which the test reads back from the pids file.
        std::ofstream{script} << "#!/bin/sh\n(while [ ! -e '" << stop.string() << "' ]; do sleep 0.05; done) &\necho $! >'"
                              << pids.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    pid_t launched = 0;
    ASSERT_EQ(spawnDetached(script.string(), "", {}, &launched), 0);
    ASSERT_GT(launched, 0);
    // The shell creates the file before echo writes to it, so existence alone could mean an empty
    // file and no child id to read.
    ASSERT_TRUE(eventually([&] { return fs::exists(pids) && fs::file_size(pids) > 0; }));
    pid_t child = 0;
    std::ifstream{pids} >> child;

    EXPECT_TRUE(belongsToLaunch(launched, launched));
    // Once the script has ended, the child is handed to another parent, so the chain of parents no
    // longer leads to the launch. The session they share still does.
    EXPECT_TRUE(belongsToLaunch(child, launched));
    EXPECT_FALSE(belongsToLaunch(::getpid(), launched));
    EXPECT_FALSE(belongsToLaunch(1, launched));
    // The leader has ended; the child of its session still runs.
    EXPECT_TRUE(launchStillRuns(launched));
    // The file's existence ends the child's loop at its next look, up to 0.05 s later, so the end
    // is waited for rather than expected at once.
    std::ofstream{stop} << "";
    EXPECT_TRUE(eventually([&] { return !launchStillRuns(launched); }));
}

// A sway IPC server on a socket of the test's own: answers get_tree with `tree` and records each
// command; or, with `silent`, reads requests and never answers.
class FakeSway {
public:
    // The socket is listening before the thread starts, so a client may connect as soon as the
    // constructor returns: the connection waits in the backlog until serve() accepts it. The path
    // depends only on the process id, so two servers of one process must not live at the same
    // time.
    FakeSway(std::string tree, bool silent) : tree_{std::move(tree)}, silent_{silent} {
        path_ = (fs::temp_directory_path() / ("tavrolin-sway-" + std::to_string(::getpid()) + ".sock")).string();
        // bind fails on a path that exists, even when nobody listens there any more.
        fs::remove(path_);
        listener_.emplace(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path_.c_str());
        ::bind(listener_->get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_->get(), 4);
        thread_ = std::thread{[this] { serve(); }};
    }
    ~FakeSway() {
        // An idle serve() sees the flag after at most one poll of 20 ms. The join must come before
        // the members go, since the thread uses them, and a thread destroyed while joinable ends
        // the program.
        stop_ = true;
        thread_.join();
        fs::remove(path_);
    }
    const std::string& path() const { return path_; }
    // Returns a copy made under the lock, because serve() may append from its own thread
    // meanwhile.
    std::vector<std::string> commands() {
        const std::lock_guard held{lock_};
        return commands_;
    }

private:
    void serve() {
        std::optional<FileDescriptor> client;
        while (!stop_) {
            // One client at a time: the listener is watched only while there is no client, so a
            // second connection waits until the first one closes.
            pollfd wanted{client ? client->get() : listener_->get(), POLLIN, 0};
            if (::poll(&wanted, 1, 20) != 1) continue;
            if (!client) {
                client.emplace(::accept(listener_->get(), nullptr, nullptr));
                continue;
            }
            // A message starts with 14 bytes: the six of "i3-ipc", then the payload's length at
            // offset 6 and its type at offset 10, each four bytes in the machine's own byte order.
            // A client that hangs up makes recv return 0, which sends the loop back to accepting.
            std::array<char, 14> header{};
            if (::recv(client->get(), header.data(), header.size(), MSG_WAITALL) != 14) {
                client.reset();
                continue;
            }
            std::uint32_t length = 0, type = 0;
            std::memcpy(&length, header.data() + 6, 4);
            std::memcpy(&type, header.data() + 10, 4);
            std::string payload(length, '\0');
            if (length) ::recv(client->get(), payload.data(), length, MSG_WAITALL);
            // The request has been read and the connection stays open, so the client gets neither
            // an answer nor an end of file and must give up by its own time limit.
            if (silent_) continue;
            // In the i3 protocol that sway speaks, type 0 runs a command and type 4 asks for the
            // tree.
            if (type == 0) {
                const std::lock_guard held{lock_};
                commands_.push_back(payload);
            }
            const std::string body = type == 4 ? tree_ : "[{\"success\":true}]";
            std::string answer{"i3-ipc"};
            // The answer has the request's layout and repeats its type, with the length counting
            // the body alone.
            const auto size = static_cast<std::uint32_t>(body.size());
            answer.append(reinterpret_cast<const char*>(&size), 4).append(reinterpret_cast<const char*>(&type), 4);
            answer += body;
            ::send(client->get(), answer.data(), answer.size(), MSG_NOSIGNAL);
        }
    }

    std::string tree_;
    bool silent_;
    std::string path_;
    std::optional<FileDescriptor> listener_;
    std::atomic<bool> stop_ = false;
    std::mutex lock_;
    std::vector<std::string> commands_;
    std::thread thread_;
};

// Sway's tree, trimmed: outputs, a workspace, and two views with their pids.
std::string treeWith(pid_t focusedPid, pid_t otherPid) {
    // Node 7 is the focused view and node 9 the other one. The escaped quotes and backslash, the
    // null, the exponent number and the empty arrays are there for the reader of the JSON to get
    // past without losing its place.
    return R"({"id":1,"type":"root","focused":false,"rect":{"x":0,"y":0},"nodes":[{"id":3,"type":"output","nodes":[)"
           R"({"id":4,"type":"workspace","name":"1 \"one\"","focused":false,"floating_nodes":[],"nodes":[)"
           R"({"id":7,"type":"con","pid":)" + std::to_string(focusedPid) +
           R"(,"focused":true,"marks":[],"name":"decoy \\ terminal","window_properties":null},)"
           R"({"id":9,"type":"con","pid":)" + std::to_string(otherPid) + R"(,"focused":false,"percent":0.5e0,"nodes":[]}]}]}]})";
}

tav::Launched launchOf(pid_t process) {
    Launched launched;
    launched.process = process;
    return launched;
}

TEST(SwayWindowFocusTest, ReadsTheFocusedNodeAndFocusesTheLaunchsWindow) {
    // This process stands for the launched program; init for another.
    {
        // Each case has its own block because the servers share one socket path: the earlier one
        // must be gone before the next binds.
        FakeSway sway{treeWith(::getpid(), 1), false};
        SwayWindowFocus focus{sway.path()};
        EXPECT_EQ(focus.find(launchOf(::getpid())).focus, FocusOnLaunch::Focused);
    }
    {
        // With the ids swapped, this process has node 9, which lacks the focus. The window found
        // is therefore 9, and activating it must send "[con_id=9] focus".
        FakeSway sway{treeWith(1, ::getpid()), false};
        SwayWindowFocus focus{sway.path()};
        const FoundWindow found = focus.find(launchOf(::getpid()));
        EXPECT_EQ(found.focus, FocusOnLaunch::Unfocused);
        EXPECT_EQ(found.window, 9u);
        focus.activate(found);
        // The server's thread records the command, possibly after activate has returned.
        EXPECT_TRUE(eventually([&] { return !sway.commands().empty(); }));
        EXPECT_EQ(sway.commands(), std::vector<std::string>{"[con_id=9] focus"});
    }
    {
        FakeSway sway{treeWith(1, 1), false};
        SwayWindowFocus focus{sway.path()};
        EXPECT_EQ(focus.find(launchOf(::getpid())).focus, FocusOnLaunch::NoWindowYet);
    }
}

TEST(SwayWindowFocusTest, ACompositorThatDoesNotAnswerIsACompositorThatCannotTellWithinABound) {
    FakeSway sway{treeWith(1, 1), true};
    SwayWindowFocus focus{sway.path()};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(focus.find(launchOf(::getpid())).focus, FocusOnLaunch::CannotTell);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);  // a hang guard
    // A socket that does not exist gives the same answer as one that stays silent.
    EXPECT_EQ(SwayWindowFocus{"/nonexistent/sway.sock"}.find(launchOf(::getpid())).focus, FocusOnLaunch::CannotTell);
}

// An X display socket that takes the connection and never answers: the look gives up within its
// bound, as if there were no display, and says nothing else.
TEST(X11WindowFocusTest, ADisplayThatNeverAnswersIsNoDisplayWithinABound) {
    // Starts between 6000 and 8999, for example at 6345 for process 12345, and moves up past
    // numbers whose socket file exists, so that no real display is taken over.
    int number = 6000 + ::getpid() % 3000;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    // Nobody accepts on this socket. A client's connect still succeeds through the backlog, so the
    // wait being tested is the one for the display's first reply.
    FileDescriptor listener{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        GTEST_SKIP() << "cannot make " << path;
    ::listen(listener.get(), 4);
    const char* previous = std::getenv("DISPLAY");
    // Copied because setenv may invalidate the text that getenv pointed to. Afterwards the old
    // pointer serves only to tell an unset variable from a set one.
    const std::string saved = previous ? previous : "";
    ::setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);

    X11WindowFocus focus;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(focus.find(launchOf(::getpid())).focus, FocusOnLaunch::NoDisplay);
    // A second look must end the same way, and the two together must stay within the limit below.
    EXPECT_EQ(focus.find(launchOf(::getpid())).focus, FocusOnLaunch::NoDisplay);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);  // a hang guard

    if (previous) ::setenv("DISPLAY", saved.c_str(), 1);
    else ::unsetenv("DISPLAY");
    fs::remove(path);
}

}  // namespace
}  // namespace tav
