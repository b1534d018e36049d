#include "launch/launch_list_file.h"

#include <algorithm>
#include <vector>

#include "platform/portable/text.h"
#include "platform/portable/utf8.h"

namespace tav {

namespace {

constexpr std::string_view kListExtension = ".cfg";
constexpr std::string_view kBackupExtension = ".bak";
// A freshly created list file holds one empty line.
constexpr std::string_view kNewListFile = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// How a list file holds its text: in the code page, as the program always wrote it, or in UTF-8,
// with or without a byte-order mark.
struct ListEncoding {
    bool mark = false;
    bool utf8 = false;
};

struct ListText {
    ListEncoding encoding;
    std::string text;  // in the code page, without the mark
};

bool hasNonAscii(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// UTF-8 is told by its mark or by valid non-ASCII text. A text that is no valid UTF-8, or has a
// character the code page lacks, stays as its bytes.
ListText listTextOf(std::string_view bytes, const Locale& locale) {
    ListText read;
    read.encoding.mark = bytes.starts_with(kByteOrderMark);
    if (read.encoding.mark) bytes.remove_prefix(kByteOrderMark.size());
    if ((read.encoding.mark || hasNonAscii(bytes)) && isValidUtf8(bytes)) {
        if (std::optional<std::string> text = locale.fromUtf8(bytes)) {
            read.encoding.utf8 = true;
            read.text = std::move(*text);
            return read;
        }
    }
    read.text = bytes;
    return read;
}

// A first entry that itself begins with the mark's bytes gets a mark before it, or the next read
// would take its first character for the file's mark.
std::string fileBytesOf(std::string_view text, ListEncoding encoding, const Locale& locale) {
    std::string payload = encoding.utf8 ? locale.toUtf8(text) : std::string{text};
    const bool mark = encoding.mark || payload.starts_with(kByteOrderMark);
    return std::string{mark ? kByteOrderMark : std::string_view{}}.append(payload);
}

// As the list file stands now; a file that cannot be read is the code page's (its save fails anyway).
ListEncoding encodingOfFile(const FileSystem& files, const Locale& locale, const std::string& listFile) {
    if (!files.isFile(listFile)) return {};
    const Result<std::string> content = files.read(listFile);
    return content ? listTextOf(*content, locale).encoding : ListEncoding{};
}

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

bool holdsEntries(const FileSystem& files, const Locale& locale, const std::string& file) {
    const Result<std::string> content = files.read(file);
    if (!content) return false;
    for (const std::string& line : splitLines(listTextOf(*content, locale).text))
        if (!trim(line).empty()) return true;
    return false;
}

bool keepsItsBackup(const FileSystem& files, const Locale& locale, const std::string& listFile, const std::string& backup) {
    return files.isFile(backup) && !holdsEntries(files, locale, listFile) && holdsEntries(files, locale, backup);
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

std::string backupPathFor(const std::string& listFile) {
    std::string_view stem{listFile};
    if (stem.ends_with(kListExtension)) stem.remove_suffix(kListExtension.size());
    return std::string{stem} + std::string{kBackupExtension};
}

std::vector<ListLine> listLinesOf(const std::string& content, const Locale& locale) {
    std::vector<ListLine> entries;
    std::size_t number = 0;
    for (const std::string& line : splitLines(listTextOf(content, locale).text)) {
        ++number;
        if (std::string entry = trim(line); !entry.empty()) entries.push_back({number, std::move(entry)});
    }
    return entries;
}

Result<std::vector<ListLine>> ReadLaunchListFile(const FileSystem& files, const Locale& locale,
                                                 const std::string& listFile) {
    const std::string cannotRead = "Cannot read the launch list file " + listFile;
    // A device or pipe is never read.
    if (const auto what = files.notAFile(listFile))
        return Result<std::vector<ListLine>>::failure(failureMessage(cannotRead, Status::failure(notAFileReason(*what))));
    const Result<std::string> content = files.read(listFile);
    if (!content) return Result<std::vector<ListLine>>::failure(failureMessage(cannotRead, content.status()));
    return listLinesOf(*content, locale);
}

Status LoadLaunchList(FileSystem& files, const Locale& locale, const std::string& listFile, ListBox& list) {
    // Neither read nor created: a device or pipe would be read, a broken link's target made.
    if (!files.notAFile(listFile) && !files.isFile(listFile)) return createListFile(files, listFile);
    Result<std::vector<ListLine>> entries = ReadLaunchListFile(files, locale, listFile);
    if (!entries) return entries.status();
    for (ListLine& line : *entries) list.append(std::move(line.entry));
    return Status::success();
}

std::string UnfinishedSaveNotice(const FileSystem& files, const std::string& listFile) {
    std::string notice;
    const std::string backup = backupPathFor(listFile);
    if (!files.isFile(listFile) && !files.notAFile(listFile) && files.isFile(backup))
        notice = "The launch list file " + listFile + " is missing; its backup " + backup +
                 " holds the list as it was before the last save. The list starts empty, and the backup is kept"
                 " until a list with entries is saved; copy it to " + listFile + " to get the entries back.";
    for (const std::string& left : files.unfinishedSavesOf(listFile)) {
        if (!notice.empty()) notice += "\n";
        notice += "A save of " + listFile + " did not finish: " + left +
                  " is left from it. It is removed at the next save.";
    }
    return notice;
}

Status SaveLaunchList(FileSystem& files, const Locale& locale, const std::string& listFile, const ListBox& list) {
    const std::string backup = backupPathFor(listFile);
    const ListEncoding encoding = encodingOfFile(files, locale, listFile);
    // A list file gone since start-up has nothing to back up; the list is still written.
    if (files.isFile(listFile) && !keepsItsBackup(files, locale, listFile, backup)) {
        if (const Status copied = files.copy(listFile, backup); !copied)
            return failureMessage("Cannot back up the launch list file " + listFile + " to " + backup, copied,
                                  " The list was not saved.");
    }
    if (const Status replaced = files.replace(listFile, fileBytesOf(joinLines(entriesOf(list)), encoding, locale)); !replaced)
        return failureMessage("Cannot save the launch list file " + listFile, replaced);
    return Status::success();
}

}  // namespace tav
