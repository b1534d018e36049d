#include "platform/posix/child_reaper.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/posix/file_descriptor.h"

namespace tav {

namespace {

std::atomic<int> wakeDescriptor{-1};
struct sigaction previousChildAction{};

// Runs in whichever thread the signal lands on: async-signal-safe calls only.
void onChildSignal(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const char wake = 0;
    // A full pipe already holds a wake-up, so a write that fails loses nothing.
    [[maybe_unused]] const auto written = ::write(wakeDescriptor.load(), &wake, 1);
    errno = savedErrno;
    // Whoever watched SIGCHLD before us still hears of their children.
    if (previousChildAction.sa_flags & SA_SIGINFO) {
        if (previousChildAction.sa_sigaction) previousChildAction.sa_sigaction(signal, info, context);
    } else if (previousChildAction.sa_handler != SIG_DFL && previousChildAction.sa_handler != SIG_IGN) {
        previousChildAction.sa_handler(signal);
    }
}

// The writing end never blocks the signal handler; the reading end is where the thread sleeps.
std::array<int, 2> wakePipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return {-1, -1};
    ::fcntl(ends[0], F_SETFL, 0);
    return {ends[0], ends[1]};
}

class ChildReaper {
public:
    ChildReaper() : ChildReaper{wakePipe()} {}

    explicit ChildReaper(std::array<int, 2> ends) : wakeRead_{ends[0]}, wakeWrite_{ends[1]} {
        if (!wakeWrite_.valid()) return;
        wakeDescriptor = wakeWrite_.get();
        struct sigaction action{};
        action.sa_sigaction = onChildSignal;
        action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGCHLD, &action, &previousChildAction);
        try {
            thread_ = std::thread{[this] { run(); }};
        } catch (const std::system_error&) {
            // No thread to be had: each start reaps whatever has ended since the last.
            ::sigaction(SIGCHLD, &previousChildAction, nullptr);
        }
    }

    ~ChildReaper() {
        if (!thread_.joinable()) return;
        ::sigaction(SIGCHLD, &previousChildAction, nullptr);
        wakeDescriptor = -1;
        wakeWrite_.reset();  // the thread's read sees the end and returns
        thread_.join();
    }

    ChildReaper(const ChildReaper&) = delete;
    ChildReaper& operator=(const ChildReaper&) = delete;

    void adopt(pid_t child) {
        const std::lock_guard lock{mutex_};
        if (!thread_.joinable()) reapEndedLocked();
        // One that ended before it was listed had its signal too early to be found by it.
        if (::waitpid(child, nullptr, WNOHANG) == 0) children_.push_back(child);
    }

private:
    void run() {
        char wakeUps[64];
        for (;;) {
            const ssize_t got = ::read(wakeRead_.get(), wakeUps, sizeof wakeUps);
            if (got == 0 || (got < 0 && errno != EINTR)) return;
            const std::lock_guard lock{mutex_};
            // Signals merge: one may stand for several children.
            reapEndedLocked();
        }
    }

    void reapEndedLocked() {
        std::erase_if(children_, [](pid_t child) {
            const pid_t result = ::waitpid(child, nullptr, WNOHANG);
            return result == child || (result < 0 && errno == ECHILD);
        });
    }

    std::mutex mutex_;
    std::vector<pid_t> children_;
    FileDescriptor wakeRead_;
    FileDescriptor wakeWrite_;
    std::thread thread_;
};

}  // namespace

void reapWhenEnded(pid_t child) {
    static ChildReaper reaper;
    reaper.adopt(child);
}

}  // namespace tav
