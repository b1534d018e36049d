#pragma once

#include <atomic>
#include <string_view>

namespace tav {

// A pipe that wakes a poll on its read end: any thread, a signal handler among them, notifies; the
// owner drains. Both ends close on exec and never block.
class SelfPipe {
public:
    // Throws std::runtime_error, "Cannot create the <name>: <reason>", when no pipe can be had.
    explicit SelfPipe(std::string_view name);
    ~SelfPipe();
    SelfPipe(const SelfPipe&) = delete;
    SelfPipe& operator=(const SelfPipe&) = delete;

    int readEnd() const { return read_.load(); }
    // Async-signal-safe. A full pipe already holds a wake-up, so a write that fails loses nothing.
    void notify() const;
    // Empties the pipe; true when it held a wake-up.
    bool drain() const;

private:
    // Atomic, as a signal handler on any thread reads them.
    std::atomic<int> read_{-1};
    std::atomic<int> write_{-1};
    static_assert(std::atomic<int>::is_always_lock_free);
};

}  // namespace tav
