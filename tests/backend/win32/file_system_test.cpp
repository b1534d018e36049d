// The Win32 file system on real files, with its failures.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/win32/system_error.h"
#include "platform/win32/win32_file_system.h"

namespace tav::win32 {
namespace {

class FileSystemTest : public testing::Test {
protected:
    FileSystemTest() {
        char temp[MAX_PATH]{};
        GetTempPathA(MAX_PATH, temp);
        folder = std::string{temp} + "tavrolin-files-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
    }
    ~FileSystemTest() override {
        WIN32_FIND_DATAA found{};
        const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string path = folder + "\\" + found.cFileName;
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveDirectoryA(path.c_str());
                else DeleteFileA(path.c_str());
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(folder.c_str());
    }

    std::string path(const char* name) const { return folder + "\\" + name; }
    std::string contentOf(const std::string& file) const {
        const Result<std::string> content = files.read(file);
        return content ? *content : "";
    }
    int filesInFolder() const {
        int count = 0;
        WIN32_FIND_DATAA found{};
        const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return count;
    }

    std::string folder;
    Win32FileSystem files;
};

TEST_F(FileSystemTest, HiddenAndSystemFilesAreFilesAndAFolderIsNot) {
    ASSERT_TRUE(files.createNew(path("plain.cfg"), "x"));
    ASSERT_TRUE(files.createNew(path("hidden.cfg"), "x"));
    SetFileAttributesA(path("hidden.cfg").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    CreateDirectoryA(path("folder.cfg").c_str(), nullptr);
    EXPECT_TRUE(files.isFile(path("plain.cfg")));
    EXPECT_TRUE(files.isFile(path("hidden.cfg")));
    EXPECT_FALSE(files.isFile(path("folder.cfg")));
    EXPECT_FALSE(files.isFile(path("missing.cfg")));
}

TEST_F(FileSystemTest, BytesComeBackExactly) {
    const std::string bytes{"a\r\nb\rc\n\0\xA5\xFF", 11};
    ASSERT_TRUE(files.createNew(path("list.cfg"), bytes));
    EXPECT_EQ(contentOf(path("list.cfg")), bytes);
    ASSERT_TRUE(files.replace(path("list.cfg"), "new\r\n"));
    EXPECT_EQ(contentOf(path("list.cfg")), "new\r\n");
}

TEST_F(FileSystemTest, FailuresCarryTheSystemsReason) {
    CreateDirectoryA(path("folder.cfg").c_str(), nullptr);
    const std::string missingFolder = path("missing\\list.cfg");
    const struct {
        const char* name;
        Status status;
    } cases[] = {
        {"read a missing file", files.read(path("missing.cfg")).status()},
        {"read a folder", files.read(path("folder.cfg")).status()},
        {"create in a missing folder", files.createNew(missingFolder, "x")},
        {"replace in a missing folder", files.replace(missingFolder, "x")},
        {"replace a folder", files.replace(path("folder.cfg"), "x")},
        {"copy a missing file", files.copy(path("missing.cfg"), path("backup.bak"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.status);
        EXPECT_FALSE(c.status.reason().empty());
        EXPECT_NE(c.status.reason().back(), '\n');
    }
    EXPECT_EQ(filesInFolder(), 0);  // no temporary file left behind
}

// A device's name opens the device whatever the folder: it is never read, truncated or replaced.
TEST_F(FileSystemTest, ADeviceIsNamedForWhatItIsAndNeverWritten) {
    ASSERT_TRUE(files.createNew(path("list.cfg"), "list"));
    const std::string device = "NUL";
    const std::string reason = "it is a device, not a file";
    EXPECT_EQ(files.notAFile(device), NotAFile::Device);
    EXPECT_EQ(files.notAFile(path("list.cfg")), std::nullopt);
    EXPECT_EQ(files.notAFile(path("missing.cfg")), std::nullopt);
    EXPECT_EQ(files.read(device).reason(), reason);
    EXPECT_EQ(files.createNew(device, "x").reason(), reason);
    EXPECT_EQ(files.replace(device, "x").reason(), reason);
    EXPECT_EQ(files.copy(path("list.cfg"), device).reason(), reason);
    EXPECT_EQ(files.copy(device, path("backup.bak")).reason(), reason);
    EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(FileSystemTest, CreateNewNeverEmptiesAnExistingFile) {
    ASSERT_TRUE(files.createNew(path("list.cfg"), "kept"));
    EXPECT_FALSE(files.createNew(path("list.cfg"), "\r\n"));
    EXPECT_EQ(contentOf(path("list.cfg")), "kept");
}

TEST_F(FileSystemTest, ReplaceRefusesAReadOnlyFileAndKeepsItsContent) {
    ASSERT_TRUE(files.createNew(path("list.cfg"), "kept"));
    SetFileAttributesA(path("list.cfg").c_str(), FILE_ATTRIBUTE_READONLY);
    const Status replaced = files.replace(path("list.cfg"), "new");
    EXPECT_FALSE(replaced);
    EXPECT_EQ(replaced.reason(), systemReason(ERROR_ACCESS_DENIED));
    EXPECT_EQ(contentOf(path("list.cfg")), "kept");
    EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(FileSystemTest, ReplaceKeepsTheFilesAttributesAndCreatesAMissingFile) {
    ASSERT_TRUE(files.createNew(path("list.cfg"), "old"));
    SetFileAttributesA(path("list.cfg").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(files.replace(path("list.cfg"), "new"));
    EXPECT_TRUE(GetFileAttributesA(path("list.cfg").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(contentOf(path("list.cfg")), "new");

    ASSERT_TRUE(files.replace(path("fresh.cfg"), "made"));
    EXPECT_EQ(contentOf(path("fresh.cfg")), "made");
    EXPECT_EQ(filesInFolder(), 2);
}

TEST_F(FileSystemTest, CopyReplacesTheBackupAndAFailedCopyLeavesTheOldOneWhole) {
    ASSERT_TRUE(files.createNew(path("list.cfg"), "list"));
    ASSERT_TRUE(files.createNew(path("list.bak"), "old backup"));
    ASSERT_TRUE(files.copy(path("list.cfg"), path("list.bak")));
    EXPECT_EQ(contentOf(path("list.bak")), "list");

    EXPECT_FALSE(files.copy(path("missing.cfg"), path("list.bak")));
    EXPECT_EQ(contentOf(path("list.bak")), "list");
    EXPECT_EQ(filesInFolder(), 2);
}

// Found by trying: a folder that takes a new file says so and keeps nothing of the try.
TEST_F(FileSystemTest, AFileCanBeCreatedInAFolderThatTakesOneAndNowhereElse) {
    ASSERT_TRUE(files.createNew(path("list.cfg"), "x"));
    EXPECT_TRUE(files.canCreateFileIn(folder));
    EXPECT_EQ(filesInFolder(), 1);
    EXPECT_FALSE(files.canCreateFileIn(path("missing")));
    EXPECT_FALSE(files.canCreateFileIn(path("list.cfg")));
}

TEST_F(FileSystemTest, CreateFolderMakesMissingParentsAndTakesAnExistingFolder) {
    const std::string nested = path("Roaming\\Tavrolin");
    ASSERT_TRUE(files.createFolder(nested));
    EXPECT_TRUE(files.canCreateFileIn(nested));
    EXPECT_TRUE(files.createFolder(nested));
    RemoveDirectoryA(nested.c_str());

    ASSERT_TRUE(files.createNew(path("taken"), "x"));
    for (const std::string& blocked : {path("taken"), path("taken\\Tavrolin")}) {
        SCOPED_TRACE(blocked);
        const Status made = files.createFolder(blocked);
        EXPECT_FALSE(made);
        EXPECT_FALSE(made.reason().empty());
    }
}

}  // namespace
}  // namespace tav::win32
