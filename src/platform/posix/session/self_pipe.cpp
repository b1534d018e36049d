/*
 * Wraps a non-blocking pipe as a wake-up flag: notify() writes a byte and drain() reads until
 * nothing is left.
 */
#include "platform/posix/session/self_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tav {

SelfPipe::SelfPipe(std::string_view name) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error{"Cannot create the " + std::string{name} + ": " + std::strerror(errno)};
    read_ = ends[0];
    write_ = ends[1];
}

SelfPipe::~SelfPipe() {
    ::close(write_.exchange(-1));
    ::close(read_.exchange(-1));
}

void SelfPipe::notify() const {
    // A signal handler may interrupt code that is about to read errno, so the write must not
    // change it.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(write_.load(), &byte, 1);
    errno = savedErrno;
}

bool SelfPipe::drain() const {
    char bytes[64];
    bool notified = false;
    for (;;) {
        const ssize_t got = ::read(read_.load(), bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) continue;
        // Normally EAGAIN, the pipe being empty. After 100 notifies the reads give 64 and 36
        // bytes, then this returns a single true.
        if (got <= 0) return notified;
        notified = true;
    }
}

}  // namespace tav
