/*
 * Stands in for a disk with plain containers that a test fills and inspects directly. fail()
 * plants a reason for an operation on a path, and the operations named in Op look for it through
 * failure() before they touch `files` or `folders`. isFile() and canCreateFileIn() answer from
 * their containers alone and meet no planted failure.
 */
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace tav::test {

// Files in memory, with failures injected per operation and path.
class MemoryFileSystem : public FileSystem {
public:
    // A copy has two values, so a test can make either end fail by itself.
    enum class Op { Read, Create, Replace, CopyFrom, CopyTo, CreateFolder };

    bool isFile(const std::string& path) const override { return files.contains(path); }
    std::optional<NotAFile> notAFile(const std::string& path) const override;
    Result<std::string> read(const std::string& path) const override;
    Status createNew(const std::string& path, std::string_view bytes) override;
    Status replace(const std::string& path, std::string_view bytes) override;
    Status copy(const std::string& from, const std::string& to) override;
    bool canCreateFileIn(const std::string& folder) override { return !lockedFolders.contains(folder); }
    Status createFolder(const std::string& folder) override;
    std::vector<std::string> unfinishedSavesOf(const std::string& path) const override {
        const auto left = unfinished.find(path);
        return left == unfinished.end() ? std::vector<std::string>{} : left->second;
    }

    // The failure holds for later calls too, until the test erases it; planting again replaces the
    // reason.
    void fail(Op op, const std::string& path, std::string reason) { failures[{op, path}] = std::move(reason); }

    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    std::map<std::string, NotAFile> others;  // devices, pipes, sockets, broken links
    std::set<std::string> lockedFolders;  // refuse new files
    std::map<std::pair<Op, std::string>, std::string> failures;
    std::map<std::string, std::vector<std::string>> unfinished;  // temporary files of killed saves, by target

private:
    const std::string* failure(Op op, const std::string& path) const;
    // Owns the texts that failure() points to; mutable because failure() is const.
    mutable std::map<std::string, std::string> refusals_;
};

}  // namespace tav::test
