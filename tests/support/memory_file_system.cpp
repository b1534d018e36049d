/*
 * Keeps files as a map from path to bytes and refuses operations much as a disk would: first for
 * an injected failure, then for a path that is no file, then for what the maps hold. Each check
 * comes before the change, so a refused write leaves the old bytes as they were. Run locks share
 * one set of folder names, which must outlive them.
 */
#include "memory_file_system.h"

namespace tav::test {

std::optional<NotAFile> MemoryFileSystem::notAFile(const std::string& path) const {
    const auto found = others.find(path);
    if (found == others.end()) return std::nullopt;
    return found->second;
}

// Every operation refuses what is no file, as the real ones do.
const std::string* MemoryFileSystem::failure(Op op, const std::string& path) const {
    const auto found = failures.find({op, path});
    if (found != failures.end()) return &found->second;
    // The caller gets a pointer, so the text needs an owner that outlives this call; map entries
    // keep their address as others are added.
    if (const auto what = notAFile(path)) return &refusals_.emplace(path, notAFileReason(*what)).first->second;
    return nullptr;
}

Result<std::string> MemoryFileSystem::read(const std::string& path) const {
    if (const std::string* reason = failure(Op::Read, path)) return Result<std::string>::failure(*reason);
    const auto found = files.find(path);
    if (found == files.end()) return Result<std::string>::failure("No such file or directory");
    return found->second;
}

Status MemoryFileSystem::createNew(const std::string& path, std::string_view bytes) {
    if (const std::string* reason = failure(Op::Create, path)) return Status::failure(*reason);
    if (folders.contains(path)) return Status::failure("Is a directory");
    // This is what sets createNew() apart from replace(), which overwrites a file or makes a
    // missing one.
    if (files.contains(path)) return Status::failure("File exists");
    files[path] = std::string{bytes};
    return Status::success();
}

Status MemoryFileSystem::replace(const std::string& path, std::string_view bytes) {
    if (const std::string* reason = failure(Op::Replace, path)) return Status::failure(*reason);
    if (folders.contains(path)) return Status::failure("Is a directory");
    files[path] = std::string{bytes};
    return Status::success();
}

Status MemoryFileSystem::copy(const std::string& from, const std::string& to) {
    if (const std::string* reason = failure(Op::CopyFrom, from)) return Status::failure(*reason);
    // The source is looked at first, so its reason is the one reported when both ends would fail.
    if (const std::string* reason = failure(Op::CopyTo, to)) return Status::failure(*reason);
    const auto found = files.find(from);
    if (found == files.end()) return Status::failure("No such file or directory");
    // Adding an entry to a map leaves `found` valid. A file already at the target is overwritten.
    files[to] = found->second;
    return Status::success();
}

Status MemoryFileSystem::createFolder(const std::string& folder) {
    if (const std::string* reason = failure(Op::CreateFolder, folder)) return Status::failure(*reason);
    if (files.contains(folder)) return Status::failure("File exists");
    // A folder that exists already is a success, and no parent folder is asked for.
    folders.insert(folder);
    return Status::success();
}

namespace {

// Marks a folder as having a run under way for as long as the object lives; destroying it is the
// only way it gives the folder back.
class MemoryRunLock : public RunLock {
public:
    MemoryRunLock(std::set<std::string>& held, std::string folder) : held_{held}, folder_{std::move(folder)} {
        held_.insert(folder_);
    }
    ~MemoryRunLock() override { held_.erase(folder_); }

private:
    std::set<std::string>& held_;
    std::string folder_;
};

}  // namespace

Result<std::unique_ptr<RunLock>> MemoryFileSystem::lockAutomaticRun(const std::string& dataFolder) {
    if (runLockFailure) return Result<std::unique_ptr<RunLock>>::failure(*runLockFailure);
    // A success holding a null pointer means another run has the lock, so callers must tell it
    // from a failure and test the pointer as well.
    if (runsUnderWay.contains(dataFolder)) return std::unique_ptr<RunLock>{};
    return std::unique_ptr<RunLock>{std::make_unique<MemoryRunLock>(runsUnderWay, dataFolder)};
}

}  // namespace tav::test
