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
bool canHoldTheFiles(const ProgramContext& program, FileSystem& files, const std::string& folder) {
    return files.isFile(joinPath(folder, kListFileName, program.folderSeparator())) || files.canCreateFileIn(folder);
}

Choice choose(const ProgramContext& program, FileSystem& files) {
    std::string programFolder = program.programFolder();
    const bool installed = files.isFile(joinPath(programFolder, kInstalledMarkerName, program.folderSeparator()));
    if (!installed && canHoldTheFiles(program, files, programFolder)) return {Home::ProgramFolder, std::move(programFolder)};
    std::string userFolder = program.userDataFolder();
    if (userFolder.empty()) return {Home::Nowhere, std::move(programFolder)};
    return {Home::UserFolder, std::move(userFolder)};
}

}  // namespace

std::string chooseDataFolder(const ProgramContext& program, FileSystem& files) { return choose(program, files).folder; }

Result<std::string> openDataFolder(const ProgramContext& program, FileSystem& files) {
    Choice choice = choose(program, files);
    switch (choice.home) {
    case Home::ProgramFolder:
        break;
    case Home::Nowhere:
        return Result<std::string>::failure("Cannot create a file in " + choice.folder +
                                            ", and no home folder is known to hold the program's files instead.");
    case Home::UserFolder:
        if (const Status made = files.createFolder(choice.folder); !made)
            return Result<std::string>::failure("Cannot create the folder " + choice.folder + ": " + made.reason() + ".");
        break;
    }
    return std::move(choice.folder);
}

}  // namespace tav
