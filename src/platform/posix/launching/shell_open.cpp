#include "platform/posix/launching/shell_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <variant>

#include "platform/desktop.h"
#include "platform/posix/launching/default_application.h"
#include "platform/posix/launching/detached_spawn.h"
#include "platform/posix/files/file_descriptor.h"
#include "platform/portable/path.h"
#include "platform/posix/launching/shell_codes.h"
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

enum class Contents { Program, Other };

// Only an ELF binary or a "#!" script is started directly: anything else with the execute bit (a
// document on a FAT or SMB mount) must never be read as shell commands. A file that may be run but
// not read is left to exec, which refuses it without any fallback. One that cannot be opened for
// another reason (no descriptor left) cannot be told apart: its errno, never a guess.
std::variant<Contents, int> contentsOf(const std::string& path) {
    const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (!file.valid()) {
        if (errno == EACCES) return Contents::Program;
        return errno;
    }
    std::array<char, 4> header{};
    const ssize_t got = ::read(file.get(), header.data(), header.size());
    if (got >= 4 && std::memcmp(header.data(), "\x7f" "ELF", 4) == 0) return Contents::Program;
    return got >= 2 && header[0] == '#' && header[1] == '!' ? Contents::Program : Contents::Other;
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

ShellTarget targetOf(std::string path, const struct stat& info, std::string folder) {
    using Way = ShellTarget::Way;
    Way way = Way::DefaultApplication;
    if (S_ISREG(info.st_mode) && path.ends_with(".desktop")) {
        way = Way::DesktopEntry;
    } else if (S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0) {
        const auto contents = contentsOf(path);
        if (const int* error = std::get_if<int>(&contents)) return {Way::Refused, std::move(path), {}, shell_code::fromErrno(*error)};
        if (std::get<Contents>(contents) == Contents::Program) way = Way::Program;
    }
    return {way, std::move(path), std::move(folder)};
}

std::int32_t startProgram(const std::string& path, const std::string& folder, std::span<const std::string> environment,
                          StartedApplication* started) {
    const int error = spawnDetached(path, folder, environment, started ? &started->process : nullptr);
    return error == 0 ? kShellOpenAccepted : shell_code::fromErrno(error);
}

}  // namespace

ShellTarget shellTargetOf(const std::string& file, const std::string& workingFolder) {
    if (file.empty()) return {ShellTarget::Way::Refused, file, {}, shell_code::kFileNotFound};
    const bool bareName = file.find('/') == std::string::npos;
    // Not copied: the path may be as long as a whole list line.
    const std::optional<std::string> found = bareName ? lookUpBareName(file) : std::nullopt;
    const std::string& path = found ? *found : file;
    // A working folder that is none (the host part of a URL) leaves the child in ours.
    std::string folder = isFolder(workingFolder) ? workingFolder : std::string{};

    if (const auto info = statusOf(path)) return targetOf(absolutePath(path), *info, std::move(folder));
    const int error = errno;
    if (hasUriScheme(file)) return {ShellTarget::Way::Uri, file, std::move(folder)};
    return {ShellTarget::Way::Refused, file, {}, bareName ? shell_code::kFileNotFound : codeForMissing(path, error)};
}

std::int32_t openWithShell(const std::string& file, const std::string& workingFolder,
                           std::span<const std::string> extraEnvironment, StartedApplication* started) {
    if (started) *started = {};
    const ShellTarget target = shellTargetOf(file, workingFolder);
    switch (target.way) {
    case ShellTarget::Way::Program:
        return startProgram(target.path, target.folder, extraEnvironment, started);
    case ShellTarget::Way::DesktopEntry:
        return launchDesktopFile(target.path, target.folder, extraEnvironment, started);
    case ShellTarget::Way::DefaultApplication:
        return openWithDefaultApplication(target.path, false, target.folder, extraEnvironment, started);
    case ShellTarget::Way::Uri:
        return openWithDefaultApplication(target.path, true, target.folder, extraEnvironment, started);
    case ShellTarget::Way::Refused:
        break;
    }
    return target.refusal;
}

// Only exec itself can refuse a program that looks like one; GIO is asked for the handler alone.
std::int32_t checkOpenWithShell(const std::string& file) {
    const ShellTarget target = shellTargetOf(file, {});
    switch (target.way) {
    case ShellTarget::Way::Program:
        return kShellOpenAccepted;
    case ShellTarget::Way::DesktopEntry:
        return checkDesktopFile(target.path);
    case ShellTarget::Way::DefaultApplication:
        return checkDefaultApplication(target.path, false);
    case ShellTarget::Way::Uri:
        return checkDefaultApplication(target.path, true);
    case ShellTarget::Way::Refused:
        break;
    }
    return target.refusal;
}

}  // namespace tav
