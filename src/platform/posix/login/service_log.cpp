/*
 * Turns the text of a cgroup listing into the journalctl command for the service that ran the
 * process. The unit's path is picked from the listing, its last component is checked for the
 * service suffix, and an empty string means no command can be offered.
 */
#include "platform/posix/login/service_log.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tav {

namespace {

constexpr std::string_view kServiceSuffix = ".service";

// The unified hierarchy's line ("0::/path"), or else the systemd controller's line of a hybrid host.
std::string_view unitPathOf(std::string_view cgroupText) {
    std::string_view named;
    for (std::string_view rest = cgroupText; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.starts_with("0::")) return line.substr(3);
        // 14 is the length of ":name=systemd:", so "1:name=systemd:/a/b.service" yields
        // "/a/b.service". The loop goes on because a later "0::" line takes precedence.
        if (line.find(":name=systemd:") != std::string_view::npos) named = line.substr(line.find(":name=systemd:") + 14);
    }
    return named;
}

}  // namespace

std::string journalCommandForCgroup(std::string_view cgroupText) {
    const std::string_view path = unitPathOf(cgroupText);
    const std::size_t slash = path.rfind('/');
    const std::string_view unit = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A bare ".service" has no unit name before the suffix, so it is turned down too.
    if (unit.size() <= kServiceSuffix.size() || !unit.ends_with(kServiceSuffix)) return {};
    // A unit of the user's manager lies below its own service, user@UID.service.
    const bool userUnit = path.substr(0, slash).find("/user@") != std::string_view::npos;
    return std::string{userUnit ? "journalctl --user -u " : "journalctl -u "} + std::string{unit};
}

std::string journalCommandOfThisRun() {
    const char* invocation = std::getenv("INVOCATION_ID");
    if (!invocation || !*invocation) return {};
    std::ifstream cgroup{"/proc/self/cgroup"};
    // An unreadable file gives empty text, and so an empty command.
    const std::string text{std::istreambuf_iterator<char>{cgroup}, std::istreambuf_iterator<char>{}};
    return journalCommandForCgroup(text);
}

}  // namespace tav
