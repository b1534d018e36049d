#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace tav {

struct FileContent {
    Status status = Status::success();
    std::string bytes;
};

// Whole-file operations; every file is opened, used and closed within one call, byte for byte.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // True for an ordinary file, hidden and system files included; false for a folder or a missing name.
    virtual bool isFile(const std::string& path) const = 0;

    virtual FileContent read(const std::string& path) const = 0;

    // Creates the file with the given bytes only where its name is free; never empties an existing file.
    virtual Status createNew(const std::string& path, std::string_view bytes) = 0;

    // Replaces the file's content atomically (temporary file in the same folder, flushed, renamed over it),
    // so a failure leaves the previous content whole. A read-only file is refused, a symbolic link has
    // its target replaced, and the file keeps its permissions.
    virtual Status replace(const std::string& path, std::string_view bytes) = 0;

    // Copies a file byte for byte, replacing a file already at the destination.
    virtual Status copy(const std::string& from, const std::string& to) = 0;

    // Whether a new file can be made in the folder, found by creating and removing one.
    virtual bool canCreateFileIn(const std::string& folder) = 0;
    // Makes the folder and any missing parents; the folder itself private to the user where modes exist.
    virtual Status createFolder(const std::string& folder) = 0;
};

}  // namespace tav
