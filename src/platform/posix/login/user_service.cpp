/*
 * Looks through the ".wants" entries directly below a unit folder for the service's link; a folder
 * that cannot be read ends the search with an empty result.
 */
#include "platform/posix/login/user_service.h"

#include <filesystem>
#include <system_error>

namespace tav {

std::string enabledUserService(const std::string& userUnitFolder) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator entry{userUnitFolder, error}, end; !error && entry != end; entry.increment(error)) {
        if (entry->path().extension() != ".wants") continue;
        const fs::path link = entry->path() / "tavrolin.service";
        std::error_code missing;
        // The link is not followed, so a dangling one counts too.
        if (fs::symlink_status(link, missing).type() != fs::file_type::not_found && !missing) return link.string();
    }
    return {};
}

}  // namespace tav
