#include "platform/posix/launching/child_reaper.h"

#include <sys/epoll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/posix/files/descriptor_limit.h"
#include "platform/posix/files/file_descriptor.h"
#include "platform/posix/session/self_pipe.h"

namespace tav {

namespace {

// A child that no pidfd watches (the descriptors ran out) is looked at this often instead.
constexpr int kUnwatchedCheckMilliseconds = 1000;

// Pidfds are kept below the limit by this many descriptors at least (or a quarter of the limit),
// so that the launches after them can still open files and GLib its wake-up pipes.
constexpr int kSpareDescriptors = 16;

bool leavesEnoughSpare(int fd) {
    const int limit = descriptorLimit();
    return fd < limit - std::max(kSpareDescriptors, limit / 4);
}

// Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage, so C++ cannot link to it.
int openPidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

class Child {
public:
    // Opened before anything of ours can reap it; one reaped already by someone who waits for any
    // child is gone. Where descriptors run short, the child is looked at by its pid instead.
    explicit Child(pid_t pid) : pid_{pid}, pidfd_{openPidfd(pid)}, gone_{!pidfd_.valid() && errno == ESRCH} {
        if (pidfd_.valid() && !leavesEnoughSpare(pidfd_.get())) pidfd_.reset();
    }

    // Readable once the child has ended; the descriptor leaves the set when the child is reaped.
    bool watchIn(int epoll) {
        epoll_event readable{};
        readable.events = EPOLLIN;
        watched_ = pidfd_.valid() && ::epoll_ctl(epoll, EPOLL_CTL_ADD, pidfd_.get(), &readable) == 0;
        return watched_;
    }
    bool watched() const { return watched_; }

    // Through the pidfd, so that a pid reused after someone else reaped ours is never waited for;
    // without one, by the pid, the lesser harm than a zombie that stays until we end.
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
    bool watched_ = false;
};

// The launching thread puts each child's pidfd into the reaper's epoll set itself, so a start
// costs the reaper no wake-up; the thread wakes only when a child has ended, or to stop.
class ChildReaper {
public:
    ChildReaper() : epoll_{::epoll_create1(EPOLL_CLOEXEC)} {
        try {
            wake_.emplace("reaper's wake-up pipe");
            epoll_event readable{};
            readable.events = EPOLLIN;
            if (!epoll_.valid() || ::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, wake_->readEnd(), &readable) != 0) return;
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
        Child& adopted = children_.emplace_back(child);
        if (!thread_.joinable()) {
            reapEndedLocked();
        } else if (!adopted.watchIn(epoll_.get())) {
            // The thread must turn to looking at it now and then.
            wake_->notify();
        }
    }

private:
    void run() {
        // Signals go to the program's other threads.
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
        int timeout = -1;
        for (;;) {
            std::array<epoll_event, 16> ready;
            ::epoll_wait(epoll_.get(), ready.data(), static_cast<int>(ready.size()), timeout);
            wake_->drain();
            const std::lock_guard lock{mutex_};
            reapEndedLocked();
            if (stopping_) return;
            timeout = -1;
            for (const Child& child : children_)
                if (!child.watched()) timeout = kUnwatchedCheckMilliseconds;
        }
    }

    // A reaped child's pidfd closes, which takes it out of the epoll set.
    void reapEndedLocked() {
        children_.remove_if([](const Child& child) { return child.reaped(); });
    }

    std::mutex mutex_;
    std::list<Child> children_;
    bool stopping_ = false;
    FileDescriptor epoll_;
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
