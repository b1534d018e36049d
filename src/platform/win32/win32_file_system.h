#pragma once

#include "platform/file_system.h"

namespace tav::win32 {

// Files through the Win32 API, byte for byte, at UTF-8 paths reached through the W functions;
// every failure carries the system's reason.
class Win32FileSystem : public FileSystem {
public:
    bool isFile(const std::string& path) const override;
    std::optional<NotAFile> notAFile(const std::string& path) const override;
    Result<std::string> read(const std::string& path) const override;
    Status createNew(const std::string& path, std::string_view bytes) override;
    Status replace(const std::string& path, std::string_view bytes) override;
    Status copy(const std::string& from, const std::string& to) override;
    bool canCreateFileIn(const std::string& folder) override;
    Status createFolder(const std::string& folder) override;
    std::vector<std::string> unfinishedSavesOf(const std::string& path) const override;
};

}  // namespace tav::win32
