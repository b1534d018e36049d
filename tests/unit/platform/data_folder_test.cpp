/*
 * Checks which folder is chosen to hold the program's files and what opening it then does, using a
 * fake desktop and an in-memory file system. A case sets the two candidate folders, the files in
 * them and the errors to raise, then asks chooseDataFolder for the folder and lets openDataFolder
 * act on the same state. The first test also checks, between the two calls, that choosing left no
 * trace, because opening may create the user's folder.
 */
#include "platform/portable/data_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_desktop.h"

namespace tav {
namespace {

using test::FakeDesktop;
using test::MemoryFileSystem;
using test::VirtualClock;

TEST(DataFolder, IsTheProgramsFolderWhenItCanHoldTheFilesOtherwiseTheUsersOwnMadeWhenMissing) {
    struct Case {
        std::string name;
        std::string programFolder;
        char separator;
        bool programFolderLocked;
        bool holdsList;
        std::string userFolder;
        std::string userFolderFailure;
        std::string folder;
        // Empty when opening is to succeed; otherwise the full reason openDataFolder gives. The
        // choice is still compared with `folder` in the failing cases.
        std::string failure;
        bool userFolderMade;
    };
    const std::vector<Case> cases{
        {"portable: the folder takes new files", "/home/u/apps/tavrolin", '/', false, false,
         "/home/u/.config/tavrolin", "", "/home/u/apps/tavrolin", "", false},
        {"portable: a locked folder that already holds the list", "/media/stick", '/', true, true,
         "/home/u/.config/tavrolin", "", "/media/stick", "", false},
        {"installed", "/usr/bin", '/', true, false, "/home/u/.config/tavrolin", "", "/home/u/.config/tavrolin", "",
         true},
        {"installed on Windows", "C:\\Program Files\\Tavrolin", '\\', true, false,
         "C:\\Users\\u\\AppData\\Roaming\\Tavrolin", "", "C:\\Users\\u\\AppData\\Roaming\\Tavrolin", "", true},
        {"the user's folder cannot be made", "/usr/bin", '/', true, false, "/home/u/.config/tavrolin",
         "Permission denied", "/home/u/.config/tavrolin",
         "Cannot create the folder /home/u/.config/tavrolin: Permission denied.", false},
        {"no home folder", "/usr/bin", '/', true, false, "", "", "/usr/bin",
         "Cannot create a file in /usr/bin, and no home folder is known to hold the program's files instead.", false},
    };
    for (const Case& c : cases) {
        VirtualClock clock;
        FakeDesktop desktop{clock};
        MemoryFileSystem& files = desktop.fileSystem;
        desktop.folder = c.programFolder;
        desktop.separator = c.separator;
        desktop.userFolder = c.userFolder;
        // A lock alone moves the choice to the user's folder; a list already in the locked folder,
        // as in the /media/stick case, keeps it there.
        if (c.programFolderLocked) files.lockedFolders.insert(c.programFolder);
        // Must be built with the separator the desktop reports, or the list would not be found:
        // "/media/stick" and '/' give "/media/stick/autostart.cfg".
        const std::string list = c.programFolder + c.separator + "autostart.cfg";
        if (c.holdsList) files.files[list] = "a\r\n";
        if (!c.userFolderFailure.empty()) files.fail(MemoryFileSystem::Op::CreateFolder, c.userFolder, c.userFolderFailure);

        EXPECT_EQ(chooseDataFolder(desktop, files), c.folder) << c.name;
        EXPECT_TRUE(files.folders.empty()) << c.name << ": choosing makes nothing";
        EXPECT_EQ(files.filesTried, 0) << c.name << ": nor writes a file to try the folder";

        const Result<std::string> opened = openDataFolder(desktop, files);
        // One comparison covers both outcomes: the opened folder or the failure's reason, so an
        // unexpected failure shows its reason in the test output.
        EXPECT_EQ(opened ? *opened : opened.reason(), c.failure.empty() ? c.folder : c.failure) << c.name;
        EXPECT_EQ(files.folders.contains(c.userFolder), c.userFolderMade) << c.name;
    }
}

// The setup's mark beside the program: the user's own folder, whatever the program's folder allows
// (Program Files is writable under Wine and with a loose ACL); only a list an earlier copy kept there
// stays in use until the user's own folder holds one, so that an update hides no entries.
TEST(DataFolder, IsTheUsersOwnBesideTheInstalledMarkUnlessOnlyTheProgramsFolderHoldsAList) {
    struct Case {
        bool programFolderHoldsList;
        bool userFolderHoldsList;
        bool programFolderChosen;
    };
    // No folder is locked here, so the mark alone moves the choice: an unlocked program folder
    // without it is chosen in the first case of the test above.
    for (const Case c : {Case{false, false, false}, Case{false, true, false}, Case{true, false, true},
                         Case{true, true, false}}) {
        VirtualClock clock;
        FakeDesktop desktop{clock};
        desktop.folder = "C:\\Program Files\\Tavrolin";
        desktop.separator = '\\';
        desktop.userFolder = "C:\\Users\\u\\AppData\\Roaming\\Tavrolin";
        desktop.fileSystem.files[desktop.folder + "\\Tavrolin.installed"] = "Installed by the Tavrolin setup\r\n";
        if (c.programFolderHoldsList) desktop.fileSystem.files[desktop.folder + "\\autostart.cfg"] = "a\r\n";
        if (c.userFolderHoldsList) desktop.fileSystem.files[desktop.userFolder + "\\autostart.cfg"] = "b\r\n";

        const std::string expected = c.programFolderChosen ? desktop.folder : desktop.userFolder;
        // Names the failing case by its two flags: "10" is a list in the program's folder only.
        const std::string label = std::to_string(c.programFolderHoldsList) + std::to_string(c.userFolderHoldsList);
        EXPECT_EQ(chooseDataFolder(desktop, desktop.fileSystem), expected) << label;
        EXPECT_EQ(openDataFolder(desktop, desktop.fileSystem).value(), expected) << label;
    }
}

}  // namespace
}  // namespace tav
