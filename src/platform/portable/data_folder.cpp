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

// How a folder's right to new files is found: by trying, since attributes tell nothing of ACLs,
// read-only mounts or root; or, where nothing may be written, from the folder's rights.
enum class Probe { ByTrying, WritingNothing };

bool holdsList(const ProgramContext& program, const FileSystem& files, const std::string& folder) {
    return !folder.empty() && files.isFile(joinPath(folder, kListFileName, program.folderSeparator()));
}

bool canHoldTheFiles(const ProgramContext& program, FileSystem& files, const std::string& folder, Probe probe) {
    if (holdsList(program, files, folder)) return true;
    return probe == Probe::ByTrying ? files.canCreateFileIn(folder) : files.mayCreateFileIn(folder);
}

// An installed copy keeps the files in the user's own folder, except a list that an earlier copy
// kept in the program folder: it stays in use until the user's own folder holds one, so that an
// update never hides the user's entries.
bool keepsTheFilesInItsFolder(const ProgramContext& program, FileSystem& files, const std::string& programFolder,
                              const std::string& userFolder, Probe probe) {
    const bool installed = files.isFile(joinPath(programFolder, kInstalledMarkerName, program.folderSeparator()));
    if (installed) return holdsList(program, files, programFolder) && !holdsList(program, files, userFolder);
    return canHoldTheFiles(program, files, programFolder, probe);
}

Choice choose(const ProgramContext& program, FileSystem& files, Probe probe) {
    std::string programFolder = program.programFolder();
    std::string userFolder = program.userDataFolder();
    if (keepsTheFilesInItsFolder(program, files, programFolder, userFolder, probe))
        return {Home::ProgramFolder, std::move(programFolder)};
    if (userFolder.empty()) return {Home::Nowhere, std::move(programFolder)};
    return {Home::UserFolder, std::move(userFolder)};
}

}  // namespace

std::string chooseDataFolder(const ProgramContext& program, FileSystem& files) {
    return choose(program, files, Probe::WritingNothing).folder;
}

Result<std::string> openDataFolder(const ProgramContext& program, FileSystem& files) {
    Choice choice = choose(program, files, Probe::ByTrying);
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
