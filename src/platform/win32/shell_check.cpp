#include "platform/win32/shell_check.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <array>

#include "platform/desktop.h"
#include "platform/portable/path.h"

namespace tav::win32 {

namespace {

constexpr std::int32_t kFileNotFound = 2;
constexpr std::int32_t kAccessDenied = 5;
constexpr std::int32_t kOutOfMemory = 8;
constexpr std::int32_t kNoAssociation = 31;
constexpr std::intptr_t kLastShellError = 32;

// Whether a file type (".txt") or URL scheme ("https") has a command for its default verb.
bool hasOpenCommand(const std::string& typeOrScheme) {
    std::array<char, MAX_PATH> command{};
    DWORD size = static_cast<DWORD>(command.size());
    const HRESULT found =
        AssocQueryStringA(ASSOCF_NOTRUNCATE, ASSOCSTR_COMMAND, typeOrScheme.c_str(), nullptr, command.data(), &size);
    return SUCCEEDED(found) || found == E_POINTER;
}

std::int32_t checkScheme(const std::string& url) {
    return hasOpenCommand(url.substr(0, url.find(':'))) ? kShellOpenAccepted : kNoAssociation;
}

// The program that would open the file, found as the shell finds it: a program is its own, a bare
// name is looked for along the search path, a document by its type's association.
std::int32_t checkAssociation(const std::string& file) {
    const std::size_t dot = file.find_last_of(".\\/:");
    if (dot != std::string::npos && file[dot] == '.' && hasOpenCommand(file.substr(dot))) return kShellOpenAccepted;
    std::array<char, MAX_PATH> program{};
    const auto result = reinterpret_cast<std::intptr_t>(FindExecutableA(file.c_str(), nullptr, program.data()));
    if (result > kLastShellError) return kShellOpenAccepted;
    return result == 0 ? kOutOfMemory : static_cast<std::int32_t>(result);
}

// The shell's own answer for a path it cannot find, from the look-up its open makes, so that the
// check says the code the launch logs (Wine's shell says 2 for a missing folder too, Windows' 3).
std::int32_t shellsAnswerForMissing(const std::string& file) {
    std::array<char, MAX_PATH> program{};
    const auto result = reinterpret_cast<std::intptr_t>(FindExecutableA(file.c_str(), nullptr, program.data()));
    if (result > kLastShellError || result == 0) return kFileNotFound;
    return static_cast<std::int32_t>(result);
}

bool isBareName(const std::string& file) { return file.find_first_of("\\/:") == std::string::npos; }

}  // namespace

std::int32_t checkShellOpenOf(const std::string& file) {
    if (file.empty()) return kFileNotFound;
    const DWORD attributes = GetFileAttributesA(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (hasUriScheme(file)) return checkScheme(file);
        if (isBareName(file)) return checkAssociation(file);
        if (error == ERROR_ACCESS_DENIED) return kAccessDenied;
        return shellsAnswerForMissing(file);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return kShellOpenAccepted;
    return checkAssociation(file);
}

}  // namespace tav::win32
