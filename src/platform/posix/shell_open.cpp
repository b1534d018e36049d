#include "platform/posix/shell_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/desktop.h"
#include "platform/posix/default_application.h"
#include "platform/posix/detached_spawn.h"
#include "platform/posix/file_descriptor.h"
#include "platform/portable/path.h"
#include "platform/posix/shell_codes.h"
#include "platform/portable/text.h"

namespace tav {

namespace {

std::optional<struct stat> statusOf(const std::string& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return info;
}

bool isFolder(const std::string& path) {
    const auto info = statusOf(path);
    return info && S_ISDIR(info->st_mode);
}

bool isExecutableFile(const std::string& path) {
    const auto info = statusOf(path);
    return info && S_ISREG(info->st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The Windows shell looks for a bare name in the current folder first, then along PATH.
std::optional<std::string> lookUpBareName(const std::string& name) {
    if (statusOf(name)) return name;
    const char* searchPath = std::getenv("PATH");
    if (!searchPath) return std::nullopt;
    for (const std::string& folder : divide(searchPath, ":")) {
        const std::string candidate = (folder.empty() ? std::string{"."} : folder) + "/" + name;
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

// Only an ELF binary or a "#!" script is started directly: anything else with the execute bit (a
// document on a FAT or SMB mount) must never be read as shell commands. A file that may be run but
// not read is left to exec, which refuses it without any fallback.
bool startsLikeAProgram(const std::string& path) {
    const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (!file.valid()) return errno == EACCES;
    std::array<char, 4> header{};
    const ssize_t got = ::read(file.get(), header.data(), header.size());
    if (got >= 4 && std::memcmp(header.data(), "\x7f" "ELF", 4) == 0) return true;
    return got >= 2 && header[0] == '#' && header[1] == '!';
}

std::int32_t codeForMissing(const std::string& path, int error) {
    if (error == ENOENT) return isFolder(folderOf(path, '/')) ? shell_code::kFileNotFound : shell_code::kPathNotFound;
    return shell_code::fromErrno(error);
}

// Relative paths name files in our current folder, even though the child starts in another.
std::string absolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

std::int32_t startProgram(const std::string& path, const std::string& folder, std::span<const std::string> environment) {
    const int error = spawnDetached(path, folder, environment);
    return error == 0 ? kShellOpenAccepted : shell_code::fromErrno(error);
}

// What opening a name comes to: a refusal, a program started directly, a .desktop file, or a path
// or URI handed to its default application.
struct OpenWay {
    enum Kind { Refused, Program, DesktopFile, DefaultApplication } kind;
    std::string target;  // absolute path or URI; the code for Refused
    bool isUri = false;
    std::int32_t refusal = 0;
};

OpenWay wayToOpenExisting(const std::string& path, const struct stat& info) {
    const std::string absolute = absolutePath(path);
    if (S_ISREG(info.st_mode)) {
        if (path.ends_with(".desktop")) return {OpenWay::DesktopFile, absolute};
        if (::access(path.c_str(), X_OK) == 0 && startsLikeAProgram(path)) return {OpenWay::Program, absolute};
    }
    return {OpenWay::DefaultApplication, absolute};
}

OpenWay wayToOpen(const std::string& file) {
    if (file.empty()) return {OpenWay::Refused, {}, false, shell_code::kFileNotFound};
    const bool bareName = file.find('/') == std::string::npos;
    const std::string path = bareName ? lookUpBareName(file).value_or(file) : file;
    if (const auto info = statusOf(path)) return wayToOpenExisting(path, *info);
    const int error = errno;
    if (hasUriScheme(file)) return {OpenWay::DefaultApplication, file, true};
    return {OpenWay::Refused, {}, false, bareName ? shell_code::kFileNotFound : codeForMissing(path, error)};
}

}  // namespace

std::int32_t openWithShell(const std::string& file, const std::string& workingFolder,
                           std::span<const std::string> extraEnvironment) {
    const OpenWay way = wayToOpen(file);
    // A working folder that is none (the host part of a URL) leaves the child in ours.
    const std::string folder = isFolder(workingFolder) ? workingFolder : std::string{};
    switch (way.kind) {
    case OpenWay::Refused: return way.refusal;
    case OpenWay::Program: return startProgram(way.target, folder, extraEnvironment);
    case OpenWay::DesktopFile: return launchDesktopFile(way.target, folder, extraEnvironment);
    case OpenWay::DefaultApplication: return openWithDefaultApplication(way.target, way.isUri, folder, extraEnvironment);
    }
    return shell_code::kOther;
}

std::int32_t checkOpenWithShell(const std::string& file) {
    const OpenWay way = wayToOpen(file);
    switch (way.kind) {
    case OpenWay::Refused: return way.refusal;
    case OpenWay::Program: return kShellOpenAccepted;
    case OpenWay::DesktopFile: return checkDesktopFile(way.target);
    case OpenWay::DefaultApplication: return checkDefaultApplication(way.target, way.isUri);
    }
    return shell_code::kOther;
}

}  // namespace tav
