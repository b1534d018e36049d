#include "platform/posix/login/xdg_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/portable/path.h"

namespace tav {

namespace {

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    return {};
}

// A trailing separator would double in every path joined to the folder.
std::string withoutTrailingSeparators(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// The XDG rules say a relative path is invalid and to be ignored; GLib takes it as it stands.
std::string baseFolder(const char* variable, std::string_view belowHome) {
    if (const char* configured = std::getenv(variable); configured && configured[0] == '/')
        return withoutTrailingSeparators(configured);
    const std::string home = homeFolder();
    return home.empty() ? std::string{} : joinPath(withoutTrailingSeparators(home), belowHome, '/');
}

}  // namespace

std::string configHome() { return baseFolder("XDG_CONFIG_HOME", ".config"); }

std::string stateHome() { return baseFolder("XDG_STATE_HOME", ".local/state"); }

}  // namespace tav
