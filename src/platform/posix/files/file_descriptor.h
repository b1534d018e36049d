#pragma once

#include <utility>

#include "platform/status.h"

namespace tav {

// Owns a file descriptor and closes it once, at the latest when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_{fd} {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_{std::exchange(other.fd_, -1)} {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset();
    // Closes now, so that a failure the file system reports only at the close is seen.
    Status close();

private:
    int fd_;
};

}  // namespace tav
