/*
 * Closes the owned descriptor, clearing fd_ first, so that a number since reused is not closed
 * again.
 */
#include "platform/posix/files/file_descriptor.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tav {

void FileDescriptor::reset() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

Status FileDescriptor::close() {
    if (::close(std::exchange(fd_, -1)) != 0) return Status::failure(std::strerror(errno));
    return Status::success();
}

}  // namespace tav
