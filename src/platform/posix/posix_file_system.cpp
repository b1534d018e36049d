#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/path.h"
#include "platform/posix/file_descriptor.h"

namespace tav {

namespace {

Status systemFailure(int error) { return Status::failure(std::strerror(error)); }

// Symbolic links followed before a plain open gives up with ELOOP.
constexpr int kMaxLinks = 40;

// A file created beside the one it will replace; removed again unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string pattern) : path_{std::move(pattern)}, fd_{::mkostemp(path_.data(), O_CLOEXEC)} {
        if (!fd_.valid()) path_.clear();
    }
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool valid() const { return fd_.valid(); }
    FileDescriptor& descriptor() { return fd_; }
    Status renameTo(const std::string& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return systemFailure(errno);
        path_.clear();
        return Status::success();
    }

private:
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

// Writes, flushes to the disk and closes.
Status writeAndClose(FileDescriptor& fd, std::string_view bytes) {
    if (Status written = writeAll(fd.get(), bytes); !written) return written;
    if (::fsync(fd.get()) != 0) return systemFailure(errno);
    return fd.close();
}

// Makes a rename or a creation in the folder durable; not every file system can, so failures pass.
void syncFolder(const std::string& folder) {
    const FileDescriptor fd{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (fd.valid()) ::fsync(fd.get());
}

struct ResolvedPath {
    Status status = Status::success();
    std::string path;
};

// The file that a plain open would write: symbolic links followed, a dangling one to the name it points at.
ResolvedPath resolveLinks(std::string path) {
    for (int followed = 0; followed <= kMaxLinks; ++followed) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT) return {Status::success(), path};
            return {systemFailure(errno), {}};
        }
        if (!S_ISLNK(info.st_mode)) return {Status::success(), path};
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0) return {systemFailure(errno), {}};
        link.resize(static_cast<std::size_t>(length));
        path = link.starts_with('/') ? link : folderOf(path, '/') + "/" + link;
    }
    return {systemFailure(ELOOP), {}};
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

Status replaceFile(const std::string& target, std::string_view bytes, const struct stat* existing) {
    TemporaryFile temporary{folderOf(target, '/') + "/." + fileNameOf(target, '/') + ".XXXXXX"};
    if (!temporary.valid()) return systemFailure(errno);
    const int fd = temporary.descriptor().get();
    // Before chmod, which chown would undo for the set-id bits.
    if (existing && ::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
        // Best effort: only root may give the file back to another owner; the caller keeps it otherwise.
    }
    const mode_t mode = existing ? existing->st_mode & 07777 : newFileMode();
    if (::fchmod(fd, mode) != 0) return systemFailure(errno);
    if (Status written = writeAndClose(temporary.descriptor(), bytes); !written) return written;
    if (Status renamed = temporary.renameTo(target); !renamed) return renamed;
    syncFolder(folderOf(target, '/'));
    return Status::success();
}

}  // namespace

bool PosixFileSystem::isFile(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

FileContent PosixFileSystem::read(const std::string& path) const {
    // O_NONBLOCK so that a FIFO in the file's place cannot hang the program in open().
    const FileDescriptor fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (!fd.valid()) return {systemFailure(errno), {}};
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return {systemFailure(errno), {}};
    if (S_ISDIR(info.st_mode)) return {systemFailure(EISDIR), {}};
    if (!S_ISREG(info.st_mode)) return {Status::failure("Not an ordinary file"), {}};

    FileContent content;
    content.bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::array<char, 65536> chunk;
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {systemFailure(errno), {}};
        if (got == 0) return content;
        content.bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

Status PosixFileSystem::createNew(const std::string& path, std::string_view bytes) {
    FileDescriptor fd{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666)};
    if (!fd.valid()) {
        const int error = errno;
        struct stat info {};
        if (error == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return systemFailure(EISDIR);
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
    const ResolvedPath target = resolveLinks(path);
    if (!target.status) return target.status;
    struct stat info {};
    if (::stat(target.path.c_str(), &info) != 0) {
        if (errno != ENOENT) return systemFailure(errno);
        return replaceFile(target.path, bytes, nullptr);
    }
    if (S_ISDIR(info.st_mode)) return systemFailure(EISDIR);
    if (Status writable = checkWritable(target.path, info); !writable) return writable;
    return replaceFile(target.path, bytes, &info);
}

Status PosixFileSystem::copy(const std::string& from, const std::string& to) {
    const FileContent source = read(from);
    if (!source.status) return source.status;
    return replace(to, source.bytes);
}

bool PosixFileSystem::canCreateFileIn(const std::string& folder) {
    return TemporaryFile{folder + "/.tavrolin-probe.XXXXXX"}.valid();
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
