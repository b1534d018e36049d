#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/locale.h"
#include "platform/toolkit.h"

namespace tav {

inline constexpr std::string_view kListSavedMessage = "List saved!";

// A turned-off entry: kept in the list and saved as it stands, but never launched or checked.
inline constexpr char kTurnedOffMark = '#';
bool isTurnedOff(std::string_view entry);
// Turn Off puts the mark before the entry's text; Turn On takes it away.
std::string turnedOff(std::string_view entry);
std::string turnedOn(std::string_view entry);

// autostart.cfg -> autostart.bak
std::string backupPathFor(const std::string& listFile);

// An entry of the list file and the number of its line, from 1.
struct ListLine {
    std::size_t line = 0;
    std::string entry;
};

// The entries of a list file's text, each line trimmed, empty ones skipped.
std::vector<ListLine> listLinesOf(const std::string& content, const Locale& locale);

// The list file's entries, each line trimmed, empty ones skipped; nothing is created. Fails with
// the message to show, naming the file and the reason. A file that is valid UTF-8 with non-ASCII
// text (as a modern Notepad saves it) is read as UTF-8 into the code page where every character
// has a place in it; a leading byte-order mark is no part of the first entry.
Result<std::vector<ListLine>> ReadLaunchListFile(const FileSystem& files, const Locale& locale,
                                                 const std::string& listFile);

// Appends the file's entries to the list, or creates the file as one empty line when its name is
// free. Fails, with the message to show, when the file can be neither read nor created.
Status LoadLaunchList(FileSystem& files, const Locale& locale, const std::string& listFile, ListBox& list);

// What start-up says before it loads the list, empty when all is well: the list file missing
// while its backup is there, and temporary files that killed saves left beside it, each named.
std::string UnfinishedSaveNotice(const FileSystem& files, const std::string& listFile);

// Every entry of the list, in its order.
std::vector<std::string> entriesOf(const ListBox& list);

// Copies the list file to its backup, then replaces it with the list's entries. Fails with the
// message to show in place of "List saved!", naming the file and the reason. A list file without
// entries never replaces a backup that holds some, so that the entries a missing or emptied list
// file lost stay in one file at least. The list is written as its file was read: UTF-8 stays UTF-8,
// its byte-order mark kept, and the code page stays the code page.
Status SaveLaunchList(FileSystem& files, const Locale& locale, const std::string& listFile, const ListBox& list);

}  // namespace tav
