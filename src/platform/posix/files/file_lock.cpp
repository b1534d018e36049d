/*
 * Locks through fcntl, telling a lock held elsewhere from other failures.
 */
#include "platform/posix/files/file_lock.h"

#include <fcntl.h>

#include <cerrno>

namespace tav {

namespace {

Locked lockWhole(int fd, short type) {
    // Zeroed, as these locks need l_pid 0, and a length of 0 reaches to the file's end however it
    // grows.
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return Locked::Yes;
    return errno == EAGAIN || errno == EACCES ? Locked::HeldElsewhere : Locked::NotSupported;
}

}  // namespace

Locked lockShared(int fd) { return lockWhole(fd, F_RDLCK); }
Locked lockExclusive(int fd) { return lockWhole(fd, F_WRLCK); }

}  // namespace tav
