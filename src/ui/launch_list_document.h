#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/locale.h"
#include "platform/toolkit.h"

namespace tav {

// The launch list kept like a document: what its file held when the window last read or saved
// it, so that the window knows when its list has changes of its own and when the file changed
// under it (another window, an editor, a sync tool).
class LaunchListDocument {
public:
    LaunchListDocument(FileSystem& files, const Locale& locale, ListBox& list)
        : files_{files}, locale_{locale}, list_{list} {}

    // The list file, which a save writes also where it could not be loaded.
    void setFile(std::string listFile) { listFile_ = std::move(listFile); }
    // Appends the file's entries to the list, or creates the file; fails with the message to show.
    Status load();
    // Whether the list differs from what was last read or saved.
    bool hasUnsavedChanges() const;
    // Whether the file holds something else than it did when last read or saved. A file that is
    // gone, or cannot be read now, has nothing to lose and counts as unchanged.
    bool fileChanged() const;
    // Reads the file again into the list, the selected entry selected where it still is; a file
    // that cannot be read changes nothing.
    void reload();
    // Backup and replace, as "Save Launcher List" does; fails with the message to show.
    Status save();

private:
    std::optional<std::string> currentContent() const;
    void remember(std::optional<std::string> content);

    FileSystem& files_;
    const Locale& locale_;
    ListBox& list_;
    std::string listFile_;
    std::vector<std::string> entries_;     // the list as last read or saved
    std::optional<std::string> content_;  // the file's text then; none when it was not read
};

}  // namespace tav
