#include "platform/posix/child_reaper.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/posix/file_descriptor.h"
#include "platform/posix/self_pipe.h"

namespace tav {

namespace {

// A child without a pidfd (the descriptors ran out) is looked at this often instead.
constexpr int kUnwatchedCheckMilliseconds = 1000;

// Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage, so C++ cannot link to it.
int openPidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

class Child {
public:
    // Opened before anything of ours can reap it; one reaped already by someone who waits for any
    // child is gone.
    explicit Child(pid_t pid) : pid_{pid}, pidfd_{openPidfd(pid)}, gone_{!pidfd_.valid() && errno == ESRCH} {}

    int pidfd() const { return pidfd_.get(); }

    // Through the pidfd, so that a pid reused after someone else reaped ours is never waited for.
    bool reaped() const {
        if (gone_) return true;
        if (!pidfd_.valid()) {
            const pid_t result = ::waitpid(pid_, nullptr, WNOHANG);
            return result == pid_ || (result < 0 && errno == ECHILD);
        }
        siginfo_t info{};
        if (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd_.get()), &info, WEXITED | WNOHANG) != 0)
            return errno == ECHILD;
        return info.si_pid != 0;
    }

private:
    pid_t pid_;
    FileDescriptor pidfd_;
    bool gone_;
};

class ChildReaper {
public:
    ChildReaper() {
        try {
            wake_.emplace("reaper's wake-up pipe");
            thread_ = std::thread{[this] { run(); }};
        } catch (const std::exception&) {
            // No thread to be had: each start reaps whatever has ended since the last.
        }
    }

    ~ChildReaper() {
        if (!thread_.joinable()) return;
        {
            const std::lock_guard lock{mutex_};
            stopping_ = true;
        }
        wake_->notify();
        thread_.join();
    }

    ChildReaper(const ChildReaper&) = delete;
    ChildReaper& operator=(const ChildReaper&) = delete;

    void adopt(pid_t child) {
        const std::lock_guard lock{mutex_};
        children_.emplace_back(child);
        if (thread_.joinable())
            wake_->notify();
        else
            reapEndedLocked();
    }

private:
    void run() {
        // Signals go to the program's other threads, and the poll is never interrupted.
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
        std::vector<pollfd> watched;
        for (;;) {
            int timeout = -1;
            {
                const std::lock_guard lock{mutex_};
                reapEndedLocked();
                if (stopping_) return;
                watched.assign(1, pollfd{wake_->readEnd(), POLLIN, 0});
                for (const Child& child : children_) {
                    if (child.pidfd() >= 0)
                        watched.push_back({child.pidfd(), POLLIN, 0});
                    else
                        timeout = kUnwatchedCheckMilliseconds;
                }
            }
            ::poll(watched.data(), watched.size(), timeout);
            wake_->drain();
        }
    }

    void reapEndedLocked() {
        children_.remove_if([](const Child& child) { return child.reaped(); });
    }

    std::mutex mutex_;
    std::list<Child> children_;
    bool stopping_ = false;
    // None when no pipe could be made.
    std::optional<SelfPipe> wake_;
    std::thread thread_;
};

}  // namespace

void reapWhenEnded(pid_t child) {
    static ChildReaper reaper;
    reaper.adopt(child);
}

}  // namespace tav
