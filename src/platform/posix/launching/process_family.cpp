/*
 * Answers from /proc whether a process stems from a launch and whether that launch still lives.
 * One question climbs from a process through its parents, the other scans the process table for
 * the launch's session. Both read each status afresh and keep nothing between calls; an unreadable
 * status counts as no match.
 */
#include "platform/posix/launching/process_family.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/posix/files/file_descriptor.h"

namespace tav {

namespace {

struct ProcessStatus {
    char state;
    pid_t parent;
    pid_t session;
};

// From /proc/<pid>/stat: the fields after the command name, which may itself hold ") ".
std::optional<ProcessStatus> statusOf(pid_t process) {
    const std::string path = "/proc/" + std::to_string(process) + "/stat";
    const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (!file.valid()) return std::nullopt;
    // The last byte stays zero, so the number parsing below stops inside the buffer.
    std::array<char, 1024> text{};
    const ssize_t got = ::read(file.get(), text.data(), text.size() - 1);
    if (got <= 0) return std::nullopt;
    const std::string_view line{text.data(), static_cast<std::size_t>(got)};
    // The last ')' closes the name, as only the state and numbers follow: in "42 (a) b) S 7 42 42"
    // end is 8, the state is at 10 and parsing starts at 11, giving parent 7 and session 42.
    const std::size_t end = line.rfind(')');
    if (end == std::string_view::npos || end + 2 >= line.size()) return std::nullopt;
    ProcessStatus status{line[end + 2], 0, 0};
    char* next = nullptr;
    const char* fields = text.data() + end + 3;
    status.parent = static_cast<pid_t>(std::strtol(fields, &next, 10));
    std::strtol(next, &next, 10);  // process group
    status.session = static_cast<pid_t>(std::strtol(next, &next, 10));
    return status;
}

bool runs(const ProcessStatus& status) { return status.state != 'Z' && status.state != 'X'; }

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

}  // namespace

bool belongsToLaunch(pid_t process, pid_t launched) {
    if (process <= 0 || launched <= 0) return false;
    // A chain of parents ends at init; the bound guards against a table that changes under us.
    for (int depth = 0; depth < 64 && process > 1; ++depth) {
        if (process == launched) return true;
        const std::optional<ProcessStatus> status = statusOf(process);
        if (!status) return false;
        // Tested at each ancestor too, so a descendant that made its own session still matches
        // through a parent in the launch's.
        if (status->session == launched) return true;
        process = status->parent;
    }
    return false;
}

bool launchStillRuns(pid_t launched) {
    if (const auto leader = statusOf(launched); leader && runs(*leader)) return true;
    // The session's id stays taken while any process of it lives, so no other launch has it.
    const std::unique_ptr<DIR, DirectoryCloser> processes{::opendir("/proc")};
    if (!processes) return false;
    while (const dirent* entry = ::readdir(processes.get())) {
        char* end = nullptr;
        const long process = std::strtol(entry->d_name, &end, 10);
        // Names such as "self" leave end on a letter and are skipped; the leader was judged above.
        if (*end != '\0' || process <= 0 || process == launched) continue;
        const std::optional<ProcessStatus> status = statusOf(static_cast<pid_t>(process));
        if (status && status->session == launched && runs(*status)) return true;
    }
    return false;
}

}  // namespace tav
