#include "platform/posix/files/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/portable/not_a_file.h"
#include "platform/portable/path.h"
#include "platform/posix/files/file_descriptor.h"
#include "platform/posix/files/run_lock.h"
#include "platform/posix/files/save_temporaries.h"

namespace tav {

namespace {

Status systemFailure(int error) { return Status::failure(std::strerror(error)); }

Status refusal(NotAFile what) { return Status::failure(notAFileReason(what)); }

std::optional<NotAFile> notAFileOf(mode_t mode) {
    if (S_ISCHR(mode) || S_ISBLK(mode)) return NotAFile::Device;
    if (S_ISFIFO(mode)) return NotAFile::Pipe;
    if (S_ISSOCK(mode)) return NotAFile::Socket;
    return std::nullopt;
}

// What stands at the path, links followed, when it is neither a file, a folder nor missing.
std::optional<NotAFile> notAFileAt(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return notAFileOf(info.st_mode);
    const int error = errno;
    if (error == ELOOP) return NotAFile::LinkLoop;
    struct stat link {};
    if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return NotAFile::DanglingLink;
    return std::nullopt;
}

// Symbolic links followed before a plain open gives up with ELOOP.
constexpr int kMaxLinks = 40;

// A file created beside the one it will replace; removed again unless it was renamed into place.
class TemporaryFile {
public:
    // The save's own, locked until it is renamed or removed.
    explicit TemporaryFile(const std::string& target) : fd_{createLockedTemporary(target, path_)} { forgetUnlessValid(); }
    // A file of any pattern, removed when it goes.
    TemporaryFile(std::string pattern, int flags) : path_{std::move(pattern)}, fd_{::mkostemp(path_.data(), flags)} {
        forgetUnlessValid();
    }
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool valid() const { return fd_.valid(); }
    FileDescriptor& descriptor() { return fd_; }
    // Renamed while the descriptor still holds the lock, so no clean-up can take it first.
    Status writeAndRenameTo(std::string_view bytes, const std::string& target);

private:
    void forgetUnlessValid() {
        if (!fd_.valid()) path_.clear();
    }

    std::string path_;
    FileDescriptor fd_;
};

Status writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return systemFailure(written < 0 ? errno : EIO);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return Status::success();
}

Status writeAndFlush(int fd, std::string_view bytes) {
    if (Status written = writeAll(fd, bytes); !written) return written;
    if (::fsync(fd) != 0) return systemFailure(errno);
    return Status::success();
}

// Writes, flushes to the disk and closes.
Status writeAndClose(FileDescriptor& fd, std::string_view bytes) {
    if (Status written = writeAndFlush(fd.get(), bytes); !written) return written;
    return fd.close();
}

Status TemporaryFile::writeAndRenameTo(std::string_view bytes, const std::string& target) {
    if (Status written = writeAndFlush(fd_.get(), bytes); !written) return written;
    if (::rename(path_.c_str(), target.c_str()) != 0) return systemFailure(errno);
    path_.clear();
    return fd_.close();
}

// Makes a rename or a creation in the folder durable; not every file system can, so failures pass.
void syncFolder(const std::string& folder) {
    const FileDescriptor fd{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (fd.valid()) ::fsync(fd.get());
}

// Whether the kernel's protected_symlinks rule lets us follow the link: in a sticky folder that
// everyone may write, only a link of our own or of the folder's owner, as another user may plant
// one there that leads to a file of ours.
Status checkMayFollow(const std::string& link, const struct stat& info) {
    struct stat folder {};
    if (::stat(folderOf(link, '/').c_str(), &folder) != 0) return systemFailure(errno);
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    if (!shared || info.st_uid == ::geteuid() || info.st_uid == folder.st_uid) return Status::success();
    return Status::failure("the symbolic link " + link +
                           " belongs to another user in a folder that everyone may write, so it is not followed");
}

// The file that a plain open would write: symbolic links followed where the kernel would.
Result<std::string> resolveLinks(std::string path) {
    for (int followed = 0; followed <= kMaxLinks; ++followed) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT) return path;
            return Result<std::string>::failure(systemFailure(errno));
        }
        if (!S_ISLNK(info.st_mode)) return path;
        if (Status may = checkMayFollow(path, info); !may) return Result<std::string>::failure(may);
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0) return Result<std::string>::failure(systemFailure(errno));
        link.resize(static_cast<std::size_t>(length));
        path = link.starts_with('/') ? link : folderOf(path, '/') + "/" + link;
    }
    return Result<std::string>::failure(systemFailure(ELOOP));
}

// Whether a plain write would be allowed. Root passes access() for any file, yet a file without
// any write bit is read-only to the user and must stay so.
Status checkWritable(const std::string& path, const struct stat& info) {
    if (::access(path.c_str(), W_OK) != 0) return systemFailure(errno);
    if (::geteuid() == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return systemFailure(EACCES);
    return Status::success();
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Truncates, writes and flushes the existing file itself, as a plain write does.
Status writeInPlace(const std::string& target, std::string_view bytes, std::optional<mode_t> mode) {
    // A copy of the program's own may have been left read-only; its owner may lift that first.
    if (mode) static_cast<void>(::chmod(target.c_str(), *mode | S_IWUSR));
    FileDescriptor fd{::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (!fd.valid()) return systemFailure(errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return systemFailure(errno);
    if (const auto what = notAFileOf(info.st_mode)) return refusal(*what);
    // Best effort: only the file's owner may change its mode.
    if (mode) static_cast<void>(::fchmod(fd.get(), *mode));
    if (::ftruncate(fd.get(), 0) != 0) return systemFailure(errno);
    return writeAndClose(fd, bytes);
}

// `copied`: the file a copy is made of, whose permissions and owner the file gets; without it an
// existing file keeps its own.
Status replaceFile(const std::string& target, std::string_view bytes, const struct stat* existing,
                   const struct stat* copied) {
    const std::optional<mode_t> mode = copied ? std::optional<mode_t>{copied->st_mode & 07777} : std::nullopt;
    removeStaleTemporaries(target);
    TemporaryFile temporary{target};
    if (!temporary.valid()) {
        const int error = errno;
        // The folder refuses new files, but the file itself may be the user's to write.
        if (existing && (error == EACCES || error == EPERM)) return writeInPlace(target, bytes, mode);
        return systemFailure(error);
    }
    const int fd = temporary.descriptor().get();
    // Before chmod, which chown would undo for the set-id bits. A backup root makes of a user's list
    // stays the user's to read.
    if (const struct stat* owner = copied ? copied : existing; owner && ::fchown(fd, owner->st_uid, owner->st_gid) != 0) {
        // Best effort: only root may give the file back to another owner; the caller keeps it otherwise.
    }
    if (::fchmod(fd, mode.value_or(existing ? existing->st_mode & 07777 : newFileMode())) != 0)
        return systemFailure(errno);
    if (Status renamed = temporary.writeAndRenameTo(bytes, target); !renamed) return renamed;
    syncFolder(folderOf(target, '/'));
    return Status::success();
}

}  // namespace

bool PosixFileSystem::isFile(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<NotAFile> PosixFileSystem::notAFile(const std::string& path) const { return notAFileAt(path); }

Result<std::string> PosixFileSystem::read(const std::string& path) const {
    using Content = Result<std::string>;
    // Not even opened: opening a device may act on it.
    if (const auto what = notAFileAt(path)) return Content::failure(refusal(*what));
    // O_NONBLOCK so that a FIFO put in the file's place since cannot hang the program in open().
    const FileDescriptor fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (!fd.valid()) return Content::failure(systemFailure(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return Content::failure(systemFailure(errno));
    if (S_ISDIR(info.st_mode)) return Content::failure(systemFailure(EISDIR));
    if (const auto what = notAFileOf(info.st_mode)) return Content::failure(refusal(*what));

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::array<char, 65536> chunk;
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Content::failure(systemFailure(errno));
        if (got == 0) return bytes;
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

Status PosixFileSystem::createNew(const std::string& path, std::string_view bytes) {
    FileDescriptor fd{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666)};
    if (!fd.valid()) {
        const int error = errno;
        if (error != EEXIST) return systemFailure(error);
        // "File exists" would not tell what stands there.
        if (const auto what = notAFileAt(path)) return refusal(*what);
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return systemFailure(EISDIR);
        return systemFailure(error);
    }
    if (Status written = writeAndClose(fd, bytes); !written) {
        // The file is ours and incomplete: nothing of value is lost by removing it.
        ::unlink(path.c_str());
        return written;
    }
    syncFolder(folderOf(path, '/'));
    return Status::success();
}

Status PosixFileSystem::replace(const std::string& path, std::string_view bytes) {
    return replaceWith(path, bytes, nullptr);
}

// The copy gets the permissions of what it copies, so a private list has no readable backup. The
// destination is the program's own copy: a read-only one, left by copying a read-only list, is
// replaced all the same, or it would block every later save.
Status PosixFileSystem::copy(const std::string& from, const std::string& to) {
    const Result<std::string> source = read(from);
    if (!source) return source.status();
    struct stat info {};
    if (::stat(from.c_str(), &info) != 0) return systemFailure(errno);
    return replaceWith(to, *source, &info);
}

Status PosixFileSystem::replaceWith(const std::string& path, std::string_view bytes,
                                    const struct stat* copied) {
    if (const auto what = notAFileAt(path)) return refusal(*what);
    const Result<std::string> target = resolveLinks(path);
    if (!target) return target.status();
    struct stat info {};
    if (::stat(target->c_str(), &info) != 0) {
        if (errno != ENOENT) return systemFailure(errno);
        return replaceFile(*target, bytes, nullptr, copied);
    }
    if (S_ISDIR(info.st_mode)) return systemFailure(EISDIR);
    if (!copied) {
        if (Status writable = checkWritable(*target, info); !writable) return writable;
    }
    return replaceFile(*target, bytes, &info, copied);
}

// Where the saves of a link write: beside its target.
std::vector<std::string> PosixFileSystem::unfinishedSavesOf(const std::string& path) const {
    const Result<std::string> target = resolveLinks(path);
    return target ? staleTemporaries(*target) : std::vector<std::string>{};
}

bool PosixFileSystem::canCreateFileIn(const std::string& folder) {
    return TemporaryFile{folder + "/.tavrolin-probe.XXXXXX", O_CLOEXEC}.valid();
}

// Root passes access() for any folder, yet the program's folder on a read-only mount is still refused by it.
bool PosixFileSystem::mayCreateFileIn(const std::string& folder) const {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

Result<std::unique_ptr<RunLock>> PosixFileSystem::lockAutomaticRun(const std::string& dataFolder) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return lockAutomaticRunIn(runtime ? runtime : "", dataFolder);
}

Status PosixFileSystem::createFolder(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? Status::success() : systemFailure(EEXIST);
    if (errno != ENOENT) return systemFailure(errno);
    const std::string parent = folderOf(folder, '/');
    if (parent != folder && parent != ".") {
        if (Status made = createFolder(parent); !made) return made;
    }
    if (::mkdir(folder.c_str(), 0700) != 0) return errno == EEXIST ? Status::success() : systemFailure(errno);
    // The umask may have taken rights from the owner; the folder is the user's alone, but wholly.
    if (::chmod(folder.c_str(), 0700) != 0) return systemFailure(errno);
    return Status::success();
}

}  // namespace tav
