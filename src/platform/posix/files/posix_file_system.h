#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tav {

// Files on a POSIX system; every failure carries the system's reason (strerror).
// A write beyond RLIMIT_FSIZE fails with "File too large" only when SIGXFSZ is ignored,
// which PosixDesktop's constructor does.
class PosixFileSystem : public FileSystem {
public:
    bool isFile(const std::string& path) const override;
    std::optional<NotAFile> notAFile(const std::string& path) const override;
    Result<std::string> read(const std::string& path) const override;
    Status createNew(const std::string& path, std::string_view bytes) override;
    Status replace(const std::string& path, std::string_view bytes) override;
    Status copy(const std::string& from, const std::string& to) override;
    bool canCreateFileIn(const std::string& folder) override;
    bool mayCreateFileIn(const std::string& folder) const override;
    std::vector<std::string> unfinishedSavesOf(const std::string& path) const override;
    // Missing parents are made private too, as the XDG base directory rules ask.
    Status createFolder(const std::string& folder) override;
    // In $XDG_RUNTIME_DIR, which is the user's alone and emptied at the end of the last session.
    Result<std::unique_ptr<RunLock>> lockAutomaticRun(const std::string& dataFolder) override;

private:
    // `copied`: the file a copy is made of, whose permissions and owner the copy gets. A copy is the
    // program's own file and is replaced whatever its mode; without it the file is the user's, and a
    // read-only one is refused.
    Status replaceWith(const std::string& path, std::string_view bytes, const struct stat* copied);
};

}  // namespace tav
