// The Win32 file system on real files, with its failures.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_file_system.h"

namespace tav::win32 {
namespace {

// Every case runs in a folder named outside the ANSI code page (Cyrillic and Japanese on a Western
// one), reached as the program reaches its own files: at UTF-8 paths. The fixture's own look-ups
// go through the W functions, so a file made at a garbled name is not found.
class FileSystemTest : public testing::Test {
protected:
    FileSystemTest() {
        wchar_t temp[MAX_PATH]{};
        GetTempPathW(MAX_PATH, temp);
        wideFolder = std::wstring{temp} + L"tavrolin \u0414\u043c\u0438\u0442\u0440\u0438\u0439 \u65e5\u672c-" +
                     std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(wideFolder.c_str(), nullptr);
        folder = utf8FromWide(wideFolder);
    }
    ~FileSystemTest() override {
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((wideFolder + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring path = wideFolder + L"\\" + found.cFileName;
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveDirectoryW(path.c_str());
                else DeleteFileW(path.c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(wideFolder.c_str());
    }

    std::string path(const char* name) const { return folder + "\\" + name; }
    static std::wstring wide(const std::string& path) { return wideFromUtf8(path); }
    static DWORD attributesOf(const std::string& path) { return GetFileAttributesW(wide(path).c_str()); }
    static void setAttributes(const std::string& path, DWORD attributes) { SetFileAttributesW(wide(path).c_str(), attributes); }
    static void makeFolder(const std::string& path) { CreateDirectoryW(wide(path).c_str(), nullptr); }
    std::string contentOf(const std::string& file) const {
        const Result<std::string> content = files.read(file);
        return content ? *content : "";
    }
    // The files in the folder, named in UTF-8.
    std::vector<std::string> namesInFolder() const {
        std::vector<std::string> names;
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((wideFolder + L"\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(utf8FromWide(found.cFileName));
        } while (FindNextFileW(search, &found));
        FindClose(search);
        std::sort(names.begin(), names.end());
        return names;
    }
    int filesInFolder() const { return static_cast<int>(namesInFolder().size()); }

    std::wstring wideFolder;
    std::string folder;
    Win32FileSystem files;
};

TEST_F(FileSystemTest, TheFilesLieAtTheirNamesOutsideTheCodePage) {
    ASSERT_TRUE(files.createNew(path("list.cfg"), "x"));
    ASSERT_TRUE(files.replace(path("list.cfg"), "y"));
    ASSERT_TRUE(files.copy(path("list.cfg"), path("list.bak")));
    EXPECT_EQ(namesInFolder(), (std::vector<std::string>{"list.bak", "list.cfg"}));
    EXPECT_EQ(contentOf(path("list.bak")), "y");
    EXPECT_TRUE(files.canCreateFileIn(folder));
    ASSERT_TRUE(files.createFolder(path("Roaming\\Tavrolin")));
    EXPECT_NE(attributesOf(path("Roaming\\Tavrolin")), INVALID_FILE_ATTRIBUTES);
    RemoveDirectoryW(wide(path("Roaming\\Tavrolin")).c_str());
    RemoveDirectoryW(wide(path("Roaming")).c_str());
}

TEST_F(FileSystemTest, HiddenAndSystemFilesAreFilesAndAFolderIsNot) {
    ASSERT_TRUE(files.createNew(path("plain.cfg"), "x"));
    ASSERT_TRUE(files.createNew(path("hidden.cfg"), "x"));
    setAttributes(path("hidden.cfg"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    makeFolder(path("folder.cfg"));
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

// The reason follows the file's name in a message that ends it with its own full stop.
TEST_F(FileSystemTest, FailuresCarryTheSystemsReasonAndAFolderIsNamedSo) {
    makeFolder(path("folder.cfg"));
    const std::string missingFolder = path("missing\\list.cfg");
    const std::string isAFolder = "Is a folder";
    const struct {
        const char* name;
        Status status;
        std::string reason;  // empty: any of the system's
    } cases[] = {
        {"read a missing file", files.read(path("missing.cfg")).status(), systemReason(ERROR_FILE_NOT_FOUND)},
        {"read a folder", files.read(path("folder.cfg")).status(), isAFolder},
        {"create a folder's name", files.createNew(path("folder.cfg"), "x"), isAFolder},
        {"create in a missing folder", files.createNew(missingFolder, "x"), {}},
        {"replace in a missing folder", files.replace(missingFolder, "x"), {}},
        {"replace a folder", files.replace(path("folder.cfg"), "x"), isAFolder},
        {"copy a missing file", files.copy(path("missing.cfg"), path("backup.bak")), {}},
        {"copy a folder", files.copy(path("folder.cfg"), path("backup.bak")), isAFolder},
        {"copy onto a folder", files.copy(path("missing.cfg"), path("folder.cfg")), isAFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.status);
        EXPECT_FALSE(c.status.reason().empty());
        if (!c.reason.empty()) {
            EXPECT_EQ(c.status.reason(), c.reason);
        }
        EXPECT_FALSE(c.status.reason().ends_with('\n'));
        EXPECT_FALSE(c.status.reason().ends_with('.'));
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
    setAttributes(path("list.cfg"), FILE_ATTRIBUTE_READONLY);
    const Status replaced = files.replace(path("list.cfg"), "new");
    EXPECT_FALSE(replaced);
    EXPECT_EQ(replaced.reason(), systemReason(ERROR_ACCESS_DENIED));
    EXPECT_EQ(contentOf(path("list.cfg")), "kept");
    EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(FileSystemTest, ReplaceKeepsTheFilesAttributesAndCreatesAMissingFile) {
    ASSERT_TRUE(files.createNew(path("list.cfg"), "old"));
    setAttributes(path("list.cfg"), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(files.replace(path("list.cfg"), "new"));
    EXPECT_TRUE(attributesOf(path("list.cfg")) & FILE_ATTRIBUTE_HIDDEN);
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

// The backup is the program's own file: a read-only one, as a read-only list leaves it, is
// replaced all the same, and the backup ends with the list's attributes.
TEST_F(FileSystemTest, ABackupMadeReadOnlyIsReplacedAndTakesTheListsAttributes) {
    ASSERT_TRUE(files.createNew(path("list.cfg"), "first"));
    setAttributes(path("list.cfg"), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(files.copy(path("list.cfg"), path("list.bak")));
    EXPECT_TRUE(attributesOf(path("list.bak")) & FILE_ATTRIBUTE_READONLY);

    // As Windows' CopyFile would have left it; Wine's leaves the mode behind.
    setAttributes(path("list.bak"), FILE_ATTRIBUTE_READONLY);
    setAttributes(path("list.cfg"), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(files.replace(path("list.cfg"), "second"));
    ASSERT_TRUE(files.copy(path("list.cfg"), path("list.bak")));
    EXPECT_EQ(contentOf(path("list.bak")), "second");
    EXPECT_FALSE(attributesOf(path("list.bak")) & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(attributesOf(path("list.bak")) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(filesInFolder(), 2);
}

// What a save killed before its rename left beside the file is named, and goes at the next save of
// that file; nothing else does: no look-alike name, nor the temporary file of a save still under
// way, which its writer holds locked (or, as an older writer did, open unshared).
TEST_F(FileSystemTest, StaleTemporaryFilesOfItsOwnNamesAreNamedAndGoAtTheNextSave) {
    ASSERT_TRUE(files.createNew(path("list.cfg"), "list"));
    const std::vector<std::string> stale = {"list.cfg.00000abc00000001.tavrolin-tmp",
                                            "list.bak.0000000000000002.tavrolin-tmp"};
    const std::vector<std::string> kept = {"list.cfg.notes.tavrolin-tmp", "list.cfg.0000000000000003.tmp",
                                           "other.cfg.0000000000000004.tavrolin-tmp", "list.cfg.tavrolin-tmp",
                                           "list.cfg.00000000000000AB.tavrolin-tmp", "list.cfg.000000000000000.tavrolin-tmp"};
    const std::string locked = "list.cfg.0000000000000005.tavrolin-tmp";
    const std::string unshared = "list.cfg.0000000000000006.tavrolin-tmp";
    for (const auto& names : {stale, kept, {locked, unshared}})
        for (const std::string& name : names) ASSERT_TRUE(files.createNew(path(name.c_str()), "half"));
    const UniqueHandle lockedHandle =
        ownFile(CreateFileW(wide(path(locked.c_str())).c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lockedHandle);
    OVERLAPPED from{};
    ASSERT_TRUE(LockFileEx(lockedHandle.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from));
    const UniqueHandle unsharedHandle = ownFile(
        CreateFileW(wide(path(unshared.c_str())).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(unsharedHandle);

    EXPECT_EQ(files.unfinishedSavesOf(path("list.cfg")), std::vector<std::string>{path(stale[0].c_str())});
    EXPECT_EQ(files.unfinishedSavesOf(path("list.bak")), std::vector<std::string>{path(stale[1].c_str())});
    ASSERT_TRUE(files.replace(path("list.cfg"), "saved"));
    ASSERT_TRUE(files.copy(path("list.cfg"), path("list.bak")));
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {"list.bak", "list.cfg", locked, unshared});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesInFolder(), expected);
    EXPECT_TRUE(files.unfinishedSavesOf(path("list.cfg")).empty());
}

// The list is replaced by one rename: while the save's temporary file is being written the list
// stands whole, and what the save leaves is the list file alone, with the attributes it had.
TEST_F(FileSystemTest, AReplaceLeavesTheOldContentWholeUntilItsRenameAndKeepsTheAttributes) {
    ASSERT_TRUE(files.createNew(path("list.cfg"), "old"));
    setAttributes(path("list.cfg"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    const std::string large(8 << 20, 'x');
    ASSERT_TRUE(files.replace(path("list.cfg"), large));
    EXPECT_EQ(contentOf(path("list.cfg")), large);
    EXPECT_EQ(attributesOf(path("list.cfg")) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
              DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE});
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"list.cfg"});
    setAttributes(path("list.cfg"), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(files.replace(path("list.cfg"), "new"));
    EXPECT_EQ(contentOf(path("list.cfg")), large);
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
    RemoveDirectoryW(wide(nested).c_str());

    ASSERT_TRUE(files.createNew(path("taken"), "x"));
    for (const std::string& blocked : {path("taken"), path("taken\\Tavrolin")}) {
        SCOPED_TRACE(blocked);
        const Status made = files.createFolder(blocked);
        EXPECT_FALSE(made);
        EXPECT_FALSE(made.reason().empty());
    }
}

// A folder that refuses new files, made by test_refusing_folder.sh (Wine cannot lock one itself)
// and named in TAVROLIN_REFUSING_FOLDER; it holds list.cfg and list.bak, both writable.
class RefusingFolderTest : public testing::Test {
protected:
    void SetUp() override {
        const char* given = std::getenv("TAVROLIN_REFUSING_FOLDER");
        if (!given) GTEST_SKIP() << "run by test_refusing_folder.sh";
        folder = given;
    }
    std::string path(const char* name) const { return folder + "\\" + name; }

    std::string folder;
    Win32FileSystem files;
};

TEST_F(RefusingFolderTest, WritableFilesAreWrittenInPlaceAndNewOnesRefusedForTheFoldersReason) {
    ASSERT_FALSE(files.canCreateFileIn(folder));
    EXPECT_TRUE(files.replace(path("list.cfg"), "saved\r\n"));
    EXPECT_EQ(files.read(path("list.cfg")).value(), "saved\r\n");
    EXPECT_TRUE(files.copy(path("list.cfg"), path("list.bak")));
    EXPECT_EQ(files.read(path("list.bak")).value(), "saved\r\n");

    const std::string denied = systemReason(ERROR_ACCESS_DENIED);
    EXPECT_EQ(files.replace(path("Tavrolin.cfg"), "left=0").reason(), denied);
    EXPECT_EQ(files.copy(path("list.cfg"), path("other.bak")).reason(), denied);
    EXPECT_EQ(files.createNew(path("new.cfg"), "x").reason(), denied);
}

}  // namespace
}  // namespace tav::win32
