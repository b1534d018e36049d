#include "platform/posix/files/run_lock.h"

#include <fcntl.h>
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
    const std::unique_ptr<char, decltype(&::free)> real{::realpath(folder.c_str(), nullptr), &::free};
    return real ? std::string{real.get()} : folder;
}

}  // namespace

Result<std::unique_ptr<RunLock>> lockAutomaticRunIn(const std::string& runtimeFolder, const std::string& dataFolder) {
    using Claim = Result<std::unique_ptr<RunLock>>;
    if (runtimeFolder.empty()) return Claim::failure("XDG_RUNTIME_DIR is not set");
    const std::string path = runtimeFolder + "/" + runLockName(resolved(dataFolder)) + ".lock";
    FileDescriptor file{::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600)};
    if (!file.valid()) return Claim::failure(path + ": " + std::strerror(errno));
    switch (lockExclusive(file.get())) {
    case Locked::Yes:
        return std::unique_ptr<RunLock>{std::make_unique<HeldLock>(std::move(file))};
    case Locked::HeldElsewhere:
        return std::unique_ptr<RunLock>{};
    case Locked::NotSupported:
        break;
    }
    return Claim::failure(path + ": " + std::strerror(errno));
}

}  // namespace tav
