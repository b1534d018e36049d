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

// Whether the file open as `fd` is an ordinary file of the user's that no writer holds; it stays
// locked while its descriptor is open, so that no writer can take it meanwhile.
bool nobodyHolds(int folder, const char* name, int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return false;
    return lockShared(fd) == Locked::Yes && nameLeadsTo(folder, name, fd);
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

// Calls `use` with the folder and the name of each of the target's temporary files that no writer
// holds, while it is locked.
template <typename Use>
void forEachStaleTemporary(const std::string& target, Use use) {
    const std::unique_ptr<DIR, FolderCloser> folder{::opendir(folderOf(target, '/').c_str())};
    if (!folder) return;  // the save itself reports what is wrong with the folder
    const int folderFd = ::dirfd(folder.get());
    const std::string prefix = prefixFor(target);
    while (const dirent* entry = ::readdir(folder.get())) {
        if (!isTemporaryName(entry->d_name, prefix)) continue;
        const FileDescriptor fd{::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
        if (fd.valid() && nobodyHolds(folderFd, entry->d_name, fd.get())) use(folderFd, entry->d_name);
    }
}

void removeStaleTemporaries(const std::string& target) {
    forEachStaleTemporary(target, [](int folder, const char* name) { ::unlinkat(folder, name, 0); });
}

std::vector<std::string> staleTemporaries(const std::string& target) {
    std::vector<std::string> found;
    forEachStaleTemporary(target, [&](int, const char* name) { found.push_back(folderOf(target, '/') + "/" + name); });
    return found;
}

}  // namespace tav
