#include "platform/portable/data_folder.h"

#include <utility>

#include "platform/portable/path.h"

namespace tav {

namespace {

enum class Home { ProgramFolder, UserFolder, Nowhere };

struct Choice {
    Home home;
    std::string folder;
};

// Found by trying, since attributes tell nothing of ACLs, read-only mounts or root.
bool canHoldTheFiles(Desktop& desktop, const std::string& folder) {
    FileSystem& files = desktop.files();
    return files.isFile(joinPath(folder, kListFileName, desktop.folderSeparator())) || files.canCreateFileIn(folder);
}

Choice choose(Desktop& desktop) {
    std::string programFolder = desktop.programFolder();
    const bool installed = desktop.files().isFile(joinPath(programFolder, kInstalledMarkerName, desktop.folderSeparator()));
    if (!installed && canHoldTheFiles(desktop, programFolder)) return {Home::ProgramFolder, std::move(programFolder)};
    std::string userFolder = desktop.userDataFolder();
    if (userFolder.empty()) return {Home::Nowhere, std::move(programFolder)};
    return {Home::UserFolder, std::move(userFolder)};
}

}  // namespace

std::string chooseDataFolder(Desktop& desktop) { return choose(desktop).folder; }

Result<std::string> openDataFolder(Desktop& desktop) {
    Choice choice = choose(desktop);
    switch (choice.home) {
    case Home::ProgramFolder:
        break;
    case Home::Nowhere:
        return Result<std::string>::failure("Cannot create a file in " + choice.folder +
                                            ", and no home folder is known to hold the program's files instead.");
    case Home::UserFolder:
        if (const Status made = desktop.files().createFolder(choice.folder); !made)
            return Result<std::string>::failure("Cannot create the folder " + choice.folder + ": " + made.reason() + ".");
        break;
    }
    return std::move(choice.folder);
}

}  // namespace tav
