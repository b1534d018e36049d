#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/portable/not_a_file.h"
#include "platform/status.h"

namespace tav {

// Whole-file operations; every file is opened, used and closed within one call, byte for byte.
// Nothing that is not an ordinary file or a folder (a device, FIFO, socket, dangling or looping
// link) is ever read, truncated or replaced: such a path fails with a reason that says what it is.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // True for an ordinary file, hidden and system files included; false for a folder or a missing name.
    virtual bool isFile(const std::string& path) const = 0;

    // What stands at the path when it is neither an ordinary file, a folder nor missing.
    virtual std::optional<NotAFile> notAFile(const std::string& path) const = 0;

    virtual Result<std::string> read(const std::string& path) const = 0;

    // Creates the file with the given bytes only where its name is free; never empties an existing file.
    virtual Status createNew(const std::string& path, std::string_view bytes) = 0;

    // Replaces the file's content atomically (temporary file in the same folder, flushed, renamed over it),
    // so a failure leaves the previous content whole. A read-only file is refused, a symbolic link has
    // its target replaced, and the file keeps its permissions. Where the folder refuses the temporary
    // file but the file itself is writable, the file is written in place, as a plain write would.
    virtual Status replace(const std::string& path, std::string_view bytes) = 0;

    // Copies a file byte for byte with its permissions, replacing a file already at the destination
    // whatever its mode: the destination is the program's own copy (the backup), and a read-only one,
    // copied from a read-only list, must not block every later copy.
    virtual Status copy(const std::string& from, const std::string& to) = 0;

    // Whether a new file can be made in the folder, found by creating and removing one.
    virtual bool canCreateFileIn(const std::string& folder) = 0;
    // Makes the folder and any missing parents; the folder itself private to the user where modes exist.
    virtual Status createFolder(const std::string& folder) = 0;

    // The temporary files that saves of the file left when they were killed before their rename:
    // the program's own marked names beside it that no writer holds locked. None where the file
    // system does not keep such files apart.
    virtual std::vector<std::string> unfinishedSavesOf(const std::string&) const { return {}; }
};

}  // namespace tav
