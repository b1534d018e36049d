#include "platform/win32/win32_file_system.h"

#include <windows.h>
#include <shlobj.h>
#include <aclapi.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/portable/path.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

namespace tav::win32 {

namespace {

constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;

Status refusal(NotAFile what) { return Status::failure(notAFileReason(what)); }

// As on Linux, a folder at a file's name is named as such: Windows would say "File exists" or
// "Access is denied".
Status folderRefusal() { return Status::failure("Is a folder"); }

bool isFolder(DWORD attributes) { return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY); }

std::optional<NotAFile> notAFileOfType(HANDLE file) {
    switch (GetFileType(file)) {
    case FILE_TYPE_CHAR: return NotAFile::Device;
    case FILE_TYPE_PIPE: return NotAFile::Pipe;
    default: return std::nullopt;
    }
}

Status writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return lastErrorStatus();
        bytes.remove_prefix(written);
    }
    return Status::success();
}

// The paths the W functions take.
std::wstring wide(const std::string& path) { return wideFromUtf8(path); }

DWORD attributesOf(const std::string& path) { return GetFileAttributesW(wide(path).c_str()); }

// No attributes at all is asked for as FILE_ATTRIBUTE_NORMAL: 0 would leave them as they are.
void setAttributes(const std::string& path, DWORD attributes) {
    SetFileAttributesW(wide(path).c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
}

// Opens whatever stands at the path, folders too, asking no access: only to learn what it is.
UniqueHandle openForQuery(const std::string& path) {
    return ownFile(CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// A symbolic link is replaced through to its target, as a plain write would have followed it.
std::string finalPath(const std::string& path, DWORD attributes) {
    if (attributes == kNoAttributes || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
    const UniqueHandle file = openForQuery(path);
    if (!file) return path;
    std::array<wchar_t, MAX_PATH * 4> buffer{};
    const DWORD length = GetFinalPathNameByHandleW(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= buffer.size()) return path;
    return utf8FromWide({buffer.data(), length});
}

// The temporary file beside a target is named after it: its name, a number, and this ending.
constexpr std::string_view kTemporaryEnding = ".tavrolin-tmp";
constexpr std::size_t kTemporaryDigits = 16;

std::string hexNumber(std::uint64_t number) {
    std::array<char, kTemporaryDigits + 1> digits{};
    std::snprintf(digits.data(), digits.size(), "%016llx", static_cast<unsigned long long>(number));
    return digits.data();
}

bool isTemporaryNameOf(std::string_view candidate, std::string_view fileName) {
    if (!candidate.starts_with(fileName)) return false;
    candidate.remove_prefix(fileName.size());
    if (!candidate.starts_with('.') || !candidate.ends_with(kTemporaryEnding)) return false;
    const std::string_view number = candidate.substr(1, candidate.size() - 1 - kTemporaryEnding.size());
    return number.size() == kTemporaryDigits && number.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The whole file, locked by its writer for as long as it holds the file open.
bool lockWhole(HANDLE file) {
    OVERLAPPED from{};
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from);
}

// Opened to try its lock, and to remove it through the same handle.
UniqueHandle openToLock(const std::string& path) {
    return ownFile(CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// The program's own temporary files beside the target that no save holds: only ordinary files
// of the exact pattern, and only those it can lock (a save under way holds its lock). Each is
// handed over while its lock is held.
template <typename Unheld>
void forEachUnheldTemporaryOf(const std::string& target, Unheld unheld) {
    const std::string folder = folderOf(target, '\\');
    const std::string fileName = fileNameOf(target, '\\');
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(wide(target + ".*" + std::string{kTemporaryEnding}).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = utf8FromWide(found.cFileName);
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (!isTemporaryNameOf(name, fileName)) continue;
        const std::string path = joinPath(folder, name, '\\');
        const UniqueHandle file = openToLock(path);
        if (file && lockWhole(file.get())) unheld(path, file.get());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// What saves killed before their rename left beside the target.
void removeStaleTemporariesOf(const std::string& target) {
    forEachUnheldTemporaryOf(target, [](const std::string&, HANDLE file) {
        FILE_DISPOSITION_INFO gone{};
        gone.DeleteFile = TRUE;
        SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone);
    });
}

Status writeFlushedTo(HANDLE file, std::string_view bytes) {
    if (Status written = writeAll(file, bytes); !written) return written;
    if (!FlushFileBuffers(file)) return lastErrorStatus();
    return Status::success();
}

// The target's access rules given to the temporary file, so that the rename keeps them as a plain
// write would have. A target without readable rules leaves the folder's inherited ones.
void takeSecurityOf(const std::string& target, HANDLE temporary) {
    PACL rules = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(wide(target).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &rules,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    const SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED)
                                                                        ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                        : UNPROTECTED_DACL_SECURITY_INFORMATION);
    SetSecurityInfo(temporary, SE_FILE_OBJECT, what, nullptr, nullptr, rules, nullptr);
    LocalFree(descriptor);
}

// A file beside the target, open and locked while it is written and moved, and removed again
// unless it has been moved into the target's place.
class TemporaryFile {
public:
    // Made with CREATE_NEW, not GetTempFileNameW: Wine's names a file it could not make, and the
    // write that follows would fail with a reason that misleads; this way the reason is the folder's.
    static std::optional<TemporaryFile> besides(const std::string& target, DWORD& error) {
        removeStaleTemporariesOf(target);
        static std::uint32_t made = 0;
        const std::uint64_t process = std::uint64_t{GetCurrentProcessId()} << 32;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string path = target + "." + hexNumber(process | ++made) + std::string{kTemporaryEnding};
            // Shared, so that a cleaner can try the lock; the lock tells it that this one is in use.
            UniqueHandle file = ownFile(CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE | WRITE_DAC,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (file) {
                if (lockWhole(file.get())) return TemporaryFile{std::move(path), std::move(file)};
                error = GetLastError();
                file.reset();
                DeleteFileW(wide(path).c_str());
                return std::nullopt;
            }
            error = GetLastError();
            if (error != ERROR_FILE_EXISTS) return std::nullopt;
        }
        return std::nullopt;
    }
    TemporaryFile(TemporaryFile&& other) noexcept : path_{std::move(other.path_)}, file_{std::move(other.file_)} {
        other.path_.clear();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    ~TemporaryFile() {
        file_.reset();
        if (!path_.empty()) DeleteFileW(wide(path_).c_str());
    }

    // Written and flushed, still locked.
    Status write(std::string_view bytes) { return writeFlushedTo(file_.get(), bytes); }
    void takeSecurityOf(const std::string& target) { win32::takeSecurityOf(target, file_.get()); }
    // Renamed over the target while still locked, so that no cleaner takes it between; the lock
    // goes with the handle once it is in place.
    Status moveOver(const std::string& target) {
        if (!MoveFileExW(wide(path_).c_str(), wide(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return lastErrorStatus();
        path_.clear();
        file_.reset();
        return Status::success();
    }

private:
    TemporaryFile(std::string path, UniqueHandle file) : path_{std::move(path)}, file_{std::move(file)} {}
    std::string path_;
    UniqueHandle file_;
};

Status writeFlushed(const std::string& path, std::string_view bytes) {
    const UniqueHandle file =
        ownFile(CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return lastErrorStatus();
    return writeFlushedTo(file.get(), bytes);
}

// The attributes a user sets on a file and a rewrite keeps.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Moves the finished temporary file over the target in one rename (MoveFileExW is atomic where
// Wine's ReplaceFileW removes the target first), with the target's rules and attributes kept.
Status moveIntoPlace(TemporaryFile& temporary, const std::string& target, DWORD targetAttributes) {
    const bool targetExists = targetAttributes != kNoAttributes;
    if (targetExists) temporary.takeSecurityOf(target);
    if (Status moved = temporary.moveOver(target); !moved) return moved;
    if (targetExists && (targetAttributes & kKeptAttributes))
        setAttributes(target, targetAttributes & kKeptAttributes);
    return Status::success();
}

}  // namespace

std::vector<std::string> Win32FileSystem::unfinishedSavesOf(const std::string& path) const {
    std::vector<std::string> left;
    forEachUnheldTemporaryOf(finalPath(path, attributesOf(path)),
                             [&left](const std::string& temporary, HANDLE) { left.push_back(temporary); });
    return left;
}

std::optional<NotAFile> Win32FileSystem::notAFile(const std::string& path) const {
    const DWORD attributes = attributesOf(path);
    const bool link = attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) && !link) return std::nullopt;
    const UniqueHandle file = openForQuery(path);
    if (file) return notAFileOfType(file.get());
    const DWORD error = GetLastError();
    if (!link) return std::nullopt;
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return NotAFile::DanglingLink;
    if (error == ERROR_CANT_RESOLVE_FILENAME) return NotAFile::LinkLoop;
    return std::nullopt;
}

bool Win32FileSystem::isFile(const std::string& path) const {
    const DWORD attributes = attributesOf(path);
    return attributes != kNoAttributes && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Not through GetTempFileNameA: Wine's answers a refused file with a name all the same.
bool Win32FileSystem::canCreateFileIn(const std::string& folder) {
    const std::string prefix = ".tavrolin-probe-" + std::to_string(GetCurrentProcessId()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string probe = joinPath(folder, prefix + std::to_string(attempt), '\\');
        UniqueHandle file = ownFile(CreateFileW(wide(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr));
        if (file) {
            file.reset();
            DeleteFileW(wide(probe).c_str());
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

Status Win32FileSystem::createFolder(const std::string& folder) {
    const int result = SHCreateDirectoryExW(nullptr, wide(folder).c_str(), nullptr);
    if (result == ERROR_SUCCESS) return Status::success();
    if (isFolder(attributesOf(folder))) return Status::success();
    return Status::failure(systemReason(static_cast<DWORD>(result)));
}

Result<std::string> Win32FileSystem::read(const std::string& path) const {
    using Content = Result<std::string>;
    if (const auto what = notAFile(path)) return Content::failure(refusal(*what));
    if (isFolder(attributesOf(path))) return Content::failure(folderRefusal());
    const UniqueHandle file = ownFile(CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Content::failure(lastErrorStatus());
    if (const auto what = notAFileOfType(file.get())) return Content::failure(refusal(*what));
    std::string bytes;
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr))
            return Content::failure(lastErrorStatus());
        if (got == 0) return bytes;
        bytes.append(chunk.data(), got);
    }
}

Status Win32FileSystem::createNew(const std::string& path, std::string_view bytes) {
    // A device's name opens the device whatever the creation asks for.
    if (const auto what = notAFile(path)) return refusal(*what);
    UniqueHandle file =
        ownFile(CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        if (isFolder(attributesOf(path))) return folderRefusal();
        return Status::failure(systemReason(error));
    }
    Status written = writeAll(file.get(), bytes);
    if (!written) {
        // Our own half-written file is no file of the user's: take it away again.
        file.reset();
        DeleteFileW(wide(path).c_str());
    }
    return written;
}

Status Win32FileSystem::replace(const std::string& path, std::string_view bytes) {
    if (const auto what = notAFile(path)) return refusal(*what);
    const DWORD attributes = attributesOf(path);
    // A plain write refuses a read-only file; the rename below would not.
    if (attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_READONLY))
        return Status::failure(systemReason(ERROR_ACCESS_DENIED));
    if (isFolder(attributes)) return folderRefusal();
    const std::string target = finalPath(path, attributes);

    DWORD error = ERROR_SUCCESS;
    auto temporary = TemporaryFile::besides(target, error);
    // A folder that refuses new files may still hold a file the user can write: written in place.
    if (!temporary && attributes != kNoAttributes && error == ERROR_ACCESS_DENIED) return writeFlushed(target, bytes);
    if (!temporary) return Status::failure(systemReason(error));
    if (Status written = temporary->write(bytes); !written) return written;
    return moveIntoPlace(*temporary, target, attributesOf(target));
}

// The copy is the program's own file (the backup): it is replaced whatever its mode, and it ends
// with the attributes of what it copies, read-only included.
Status Win32FileSystem::copy(const std::string& from, const std::string& to) {
    for (const std::string* path : {&from, &to}) {
        if (const auto what = notAFile(*path)) return refusal(*what);
        if (isFolder(attributesOf(*path))) return folderRefusal();
    }
    const Result<std::string> source = read(from);
    if (!source) return source.status();
    const DWORD copied = attributesOf(from) & (kKeptAttributes | FILE_ATTRIBUTE_READONLY);
    if (const DWORD old = attributesOf(to); old != kNoAttributes && (old & FILE_ATTRIBUTE_READONLY))
        setAttributes(to, old & ~FILE_ATTRIBUTE_READONLY);

    // Copied beside the destination first, so a failed copy leaves the old file there whole.
    DWORD error = ERROR_SUCCESS;
    auto temporary = TemporaryFile::besides(to, error);
    if (!temporary && isFile(to) && error == ERROR_ACCESS_DENIED) {
        if (Status written = writeFlushed(to, *source); !written) return written;
    } else {
        if (!temporary) return Status::failure(systemReason(error));
        if (Status written = temporary->write(*source); !written) return written;
        if (Status moved = temporary->moveOver(to); !moved) return moved;
    }
    setAttributes(to, copied);
    return Status::success();
}

}  // namespace tav::win32
