#include "platform/posix/files/save_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <charconv>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/portable/path.h"

namespace tav {

namespace {

constexpr std::size_t kRandomPart = 6;  // mkostemp's XXXXXX
// A save of the earlier pattern that is still being written after this long was killed.
constexpr std::chrono::minutes kAbandonedAfter{1};

std::string prefixFor(const std::string& target) { return "." + fileNameOf(target, '/') + "."; }

bool isRandomPart(std::string_view text) {
    if (text.size() != kRandomPart) return false;
    for (const char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// What a temporary's name tells of its writer: its process id, or none for the earlier pattern.
struct Writer {
    std::optional<pid_t> pid;
};

// The writer of a file named "<prefix><pid>.XXXXXX" or "<prefix>XXXXXX"; nothing for any other name.
std::optional<Writer> writerOf(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    if (isRandomPart(name)) return Writer{};
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || !isRandomPart(name.substr(dot + 1))) return std::nullopt;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dot, pid);
    if (error != std::errc{} || end != name.data() + dot || pid <= 0) return std::nullopt;
    return Writer{pid};
}

bool processIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

bool isOlderThan(const struct stat& info, std::chrono::seconds age) {
    const auto modified = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
    return std::chrono::system_clock::now() - modified > age;
}

bool isStale(int folder, const char* name, const Writer& writer) {
    struct stat info {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return false;
    if (writer.pid) return processIsGone(*writer.pid);
    return isOlderThan(info, kAbandonedAfter);
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

}  // namespace

std::string temporaryPatternFor(const std::string& target) {
    return folderOf(target, '/') + "/" + prefixFor(target) + std::to_string(::getpid()) + ".XXXXXX";
}

void removeStaleTemporaries(const std::string& target) {
    const std::unique_ptr<DIR, FolderCloser> folder{::opendir(folderOf(target, '/').c_str())};
    if (!folder) return;  // the save itself reports what is wrong with the folder
    const std::string prefix = prefixFor(target);
    while (const dirent* entry = ::readdir(folder.get())) {
        const auto writer = writerOf(entry->d_name, prefix);
        if (writer && isStale(::dirfd(folder.get()), entry->d_name, *writer))
            ::unlinkat(::dirfd(folder.get()), entry->d_name, 0);
    }
}

}  // namespace tav
