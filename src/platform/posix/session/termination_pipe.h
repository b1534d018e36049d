#pragma once

#include <array>
#include <chrono>
#include <csignal>

#include "platform/posix/session/self_pipe.h"
#include "platform/windowless/windowless_window.h"

namespace tav {

// Turns SIGTERM, SIGHUP and SIGINT into a byte on a pipe, read on the user-interface thread: the
// handler only writes the byte. The previous handlers come back when this object goes. One at a time.
class TerminationPipe : public TerminationRequests {
public:
    TerminationPipe();
    ~TerminationPipe() override;
    TerminationPipe(const TerminationPipe&) = delete;
    TerminationPipe& operator=(const TerminationPipe&) = delete;

    // Readable once a signal has come.
    int readEnd() const { return pipe_.readEnd(); }
    // The read end of the pipe that exists, -1 when none: other waits poll it, without draining it,
    // to end at a signal that the user-interface thread then reads.
    static int activeReadEnd();
    // Empties the pipe; true when a signal had come.
    bool drain() { return pipe_.drain(); }
    // Polls in slices (waitSlice): Linux lets a long poll wake a thousandth of its timeout late.
    bool waitFor(std::chrono::microseconds timeout) override;

private:
    SelfPipe pipe_{"signal pipe"};
    std::array<struct sigaction, 3> previous_{};
};

}  // namespace tav
