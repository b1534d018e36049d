#include "launch/launch_list_file.h"

#include <vector>

#include "platform/portable/text.h"

namespace tav {

namespace {

constexpr std::string_view kListExtension = ".cfg";
constexpr std::string_view kBackupExtension = ".bak";
// A freshly created list file holds one empty line.
constexpr std::string_view kNewListFile = "\r\n";

Status failureMessage(std::string_view what, const Status& status, std::string_view after = {}) {
    std::string message = std::string{what} + ": " + status.reason();
    if (!message.ends_with('.')) message.push_back('.');
    return Status::failure(message.append(after));
}

Status createListFile(FileSystem& files, const std::string& listFile) {
    if (const Status created = files.createNew(listFile, kNewListFile); !created)
        return failureMessage("Cannot create the launch list file " + listFile, created);
    return Status::success();
}

}  // namespace

bool isTurnedOff(std::string_view entry) { return entry.starts_with(kTurnedOffMark); }

std::string turnedOff(std::string_view entry) { return kTurnedOffMark + std::string{entry}; }

std::string turnedOn(std::string_view entry) {
    if (isTurnedOff(entry)) entry.remove_prefix(1);
    return std::string{entry};
}

std::vector<std::string> entriesOf(const ListBox& list) {
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(list.count()));
    for (int position = 0; position < list.count(); ++position) entries.push_back(list.item(position));
    return entries;
}

std::string listFileText(const ListBox& list) { return joinLines(entriesOf(list)); }

std::string backupPathFor(const std::string& listFile) {
    std::string_view stem{listFile};
    if (stem.ends_with(kListExtension)) stem.remove_suffix(kListExtension.size());
    return std::string{stem} + std::string{kBackupExtension};
}

std::vector<ListLine> listLinesOf(const std::string& content) {
    std::vector<ListLine> entries;
    std::size_t number = 0;
    for (const std::string& line : splitLines(content)) {
        ++number;
        if (std::string entry = trim(line); !entry.empty()) entries.push_back({number, std::move(entry)});
    }
    return entries;
}

Result<std::vector<ListLine>> ReadLaunchListFile(const FileSystem& files, const std::string& listFile) {
    const std::string cannotRead = "Cannot read the launch list file " + listFile;
    // A device or pipe is never read.
    if (const auto what = files.notAFile(listFile))
        return Result<std::vector<ListLine>>::failure(failureMessage(cannotRead, Status::failure(notAFileReason(*what))));
    const Result<std::string> content = files.read(listFile);
    if (!content) return Result<std::vector<ListLine>>::failure(failureMessage(cannotRead, content.status()));
    return listLinesOf(*content);
}

Status LoadLaunchList(FileSystem& files, const std::string& listFile, ListBox& list) {
    // Neither read nor created: a device or pipe would be read, a broken link's target made.
    if (!files.notAFile(listFile) && !files.isFile(listFile)) return createListFile(files, listFile);
    Result<std::vector<ListLine>> entries = ReadLaunchListFile(files, listFile);
    if (!entries) return entries.status();
    for (ListLine& line : *entries) list.append(std::move(line.entry));
    return Status::success();
}

Status SaveLaunchList(FileSystem& files, const std::string& listFile, const ListBox& list) {
    // A list file gone since start-up has nothing to back up; the list is still written.
    if (files.isFile(listFile)) {
        const std::string backup = backupPathFor(listFile);
        if (const Status copied = files.copy(listFile, backup); !copied)
            return failureMessage("Cannot back up the launch list file " + listFile + " to " + backup, copied,
                                  " The list was not saved.");
    }
    if (const Status replaced = files.replace(listFile, listFileText(list)); !replaced)
        return failureMessage("Cannot save the launch list file " + listFile, replaced);
    return Status::success();
}

}  // namespace tav
