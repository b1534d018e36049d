#include "platform/posix/files/save_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>

#include "platform/portable/path.h"
#include "platform/posix/files/file_lock.h"

namespace tav {

namespace {

constexpr std::string_view kMark = "tavrolin-tmp.";
constexpr std::size_t kRandomPart = 6;  // mkostemp's XXXXXX
// A clean-up that takes a new file between its creation and its lock makes its writer start anew.
constexpr int kCreationAttempts = 8;

std::string prefixFor(const std::string& target) {
    return "." + fileNameOf(target, '/') + "." + std::string{kMark};
}

bool isRandomPart(std::string_view text) {
    if (text.size() != kRandomPart) return false;
    for (const char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

bool isTemporaryName(std::string_view name, std::string_view prefix) {
    return name.starts_with(prefix) && isRandomPart(name.substr(prefix.size()));
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the name still leads to the open file, and not to nothing or to another file by now.
bool nameLeadsTo(int folder, const char* name, int fd) {
    struct stat named {}, opened {};
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0 &&
           sameFile(named, opened);
}

// Locked while its name is looked at and removed, so that no writer can take it meanwhile.
void removeIfNobodyHolds(int folder, const char* name) {
    const FileDescriptor fd{::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) return;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return;
    if (lockShared(fd.get()) == Locked::Yes && nameLeadsTo(folder, name, fd.get())) ::unlinkat(folder, name, 0);
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

}  // namespace

FileDescriptor createLockedTemporary(const std::string& target, std::string& path) {
    const std::string pattern = folderOf(target, '/') + "/" + prefixFor(target) + "XXXXXX";
    for (int attempt = 0; attempt < kCreationAttempts; ++attempt) {
        path = pattern;
        FileDescriptor fd{::mkostemp(path.data(), O_CLOEXEC)};
        if (!fd.valid()) return fd;
        const Locked locked = lockExclusive(fd.get());
        if (locked == Locked::NotSupported) return fd;
        if (locked == Locked::Yes && nameLeadsTo(AT_FDCWD, path.c_str(), fd.get())) return fd;
    }
    errno = EBUSY;
    return FileDescriptor{};
}

void removeStaleTemporaries(const std::string& target) {
    const std::unique_ptr<DIR, FolderCloser> folder{::opendir(folderOf(target, '/').c_str())};
    if (!folder) return;  // the save itself reports what is wrong with the folder
    const std::string prefix = prefixFor(target);
    while (const dirent* entry = ::readdir(folder.get())) {
        if (isTemporaryName(entry->d_name, prefix)) removeIfNobodyHolds(::dirfd(folder.get()), entry->d_name);
    }
}

}  // namespace tav
