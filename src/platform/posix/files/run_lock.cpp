/*
 * Claims a data folder for one automatic run at a time. lockAutomaticRunIn() locks a file in the
 * runtime folder, or the data folder itself without one, and claimed() turns the outcome into a
 * HeldLock, a null pointer when the lock is held elsewhere, or a failure. The lock lives in the
 * HeldLock's descriptor, so the caller must keep that object.
 */
#include "platform/posix/files/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/files/file_descriptor.h"
#include "platform/posix/files/file_lock.h"

namespace tav {

namespace {

class HeldLock : public RunLock {
public:
    explicit HeldLock(FileDescriptor file) : file_{std::move(file)} {}

private:
    FileDescriptor file_;
};

// The same folder reached through a link or with a trailing "/" is the same folder.
std::string resolved(const std::string& folder) {
    // A folder that realpath() cannot resolve, such as a missing one, keeps the spelling given.
    const std::unique_ptr<char, decltype(&::free)> real{::realpath(folder.c_str(), nullptr), &::free};
    return real ? std::string{real.get()} : folder;
}

using Claim = Result<std::unique_ptr<RunLock>>;

Claim claimed(Locked locked, FileDescriptor file, const std::string& path) {
    switch (locked) {
    case Locked::Yes:
        return std::unique_ptr<RunLock>{std::make_unique<HeldLock>(std::move(file))};
    case Locked::HeldElsewhere:
        return std::unique_ptr<RunLock>{};
    case Locked::NotSupported:
        break;
    }
    // This errno is the failed lock call's, so nothing that may change it belongs between that
    // call and here.
    return Claim::failure(path + ": " + std::strerror(errno));
}

// Without a runtime folder (a session without a login manager's): the folder itself, locked
// without writing anything into it.
Claim lockFolderItself(const std::string& folder) {
    FileDescriptor opened{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (!opened.valid()) return Claim::failure(folder + ": " + std::strerror(errno));
    const int fd = opened.get();
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return claimed(Locked::Yes, std::move(opened), folder);
    // EWOULDBLOCK alone means another holder; other errors become failures.
    return claimed(errno == EWOULDBLOCK ? Locked::HeldElsewhere : Locked::NotSupported, std::move(opened), folder);
}

}  // namespace

Claim lockAutomaticRunIn(const std::string& runtimeFolder, const std::string& dataFolder) {
    if (runtimeFolder.empty()) return lockFolderItself(dataFolder);
    const std::string path = runtimeFolder + "/" + runLockName(resolved(dataFolder)) + ".lock";
    FileDescriptor file{::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600)};
    if (!file.valid()) return Claim::failure(path + ": " + std::strerror(errno));
    // Locked before the call below, whose arguments have no fixed order: get() could otherwise
    // follow the move.
    const Locked locked = lockExclusive(file.get());
    return claimed(locked, std::move(file), path);
}

}  // namespace tav
