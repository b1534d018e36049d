/*
 * Exercises loading, saving and the start-up notice of the launch list against an in-memory file
 * system and a fake list box. A load turns the file's bytes into list box items; a save normally
 * copies the current file to its backup and then replaces it with the items, so the checks compare
 * exact bytes as well as items. Failures are injected by operation and path, or by putting
 * something other than a file at the list's name. Fixture members carry state from one load or
 * save to the next, while several tables build a new file system per case so that no earlier
 * backup decides the outcome.
 */
#include "launch/launch_list_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_window.h"
#include "fixed_locale.h"
#include "memory_file_system.h"
#include "platform/portable/text.h"

namespace tav {
namespace {

using test::FakeListBox;
using test::MemoryFileSystem;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Op = MemoryFileSystem::Op;

// For tests that call the load and save functions directly. The encoding tests set latin1 on the
// fixture's own locale instead, so this shared one stays as constructed.
const test::FixedLocale kUtf8Locale;

// The two paths must stay a pair under backupPathFor: the tests look for the backup at kBackup,
// while the code under test derives it from kListFile.
const std::string kListFile = "/opt/tavrolin/autostart.cfg";
const std::string kBackup = "/opt/tavrolin/autostart.bak";

// GoogleTest builds a new fixture for each test, so nothing carries over between tests. A loop
// inside one test shares these members and has to reset files and list itself.
class LaunchListFileTest : public ::testing::Test {
protected:
    Status load() { return LoadLaunchList(files, locale, kListFile, list); }
    Status save() { return SaveLaunchList(files, locale, kListFile, list); }

    test::FixedLocale locale;
    MemoryFileSystem files;
    FakeListBox list;
};

TEST(BackupPath, ChangesTheCfgExtensionOrAppendsOne) {
    struct Case {
        std::string listFile, backup;
    };
    const std::vector<Case> cases{
        {"/opt/tavrolin/autostart.cfg", "/opt/tavrolin/autostart.bak"},
        {"C:\\autostart.cfg", "C:\\autostart.bak"},
        {"/opt/list", "/opt/list.bak"},
        {"/opt/list.txt", "/opt/list.txt.bak"},
    };
    for (const Case& c : cases) EXPECT_EQ(backupPathFor(c.listFile), c.backup) << c.listFile;
}

TEST_F(LaunchListFileTest, LoadsOneEntryPerNonEmptyLineTrimmingSpacesOnly) {
    struct Case {
        std::string name, bytes;
        std::vector<std::string> entries;
    };
    // The byte-order mark is a separate literal because a hex escape takes in as many hex digits
    // as follow, and the "a" of a.exe is one. The last case passes lengths because a C string
    // would end at the NUL: 8 bytes in the file, 6 in the entry once CR LF is gone.
    const std::vector<Case> cases{
        {"zero bytes", "", {}},
        {"only empty lines", "\r\n\r\n\r\n", {}},
        {"only lines of spaces", "   \r\n \r\n", {}},
        {"spaces around", "  notepad.exe,600|x  \r\n", {"notepad.exe,600|x"}},
        {"tabs kept", "\tnotepad.exe\t \r\n", {"\tnotepad.exe\t"}},
        {"duplicates kept", "a.exe\r\na.exe\r\n", {"a.exe", "a.exe"}},
        {"empty lines between", "a.exe\r\n\r\n  \r\nb.exe\r\n", {"a.exe", "b.exe"}},
        {"last line without CR LF", "a.exe\r\nb.exe", {"a.exe", "b.exe"}},
        {"byte-order mark no part of the first entry", "\xEF\xBB\xBF" "a.exe\r\nb.exe\r\n", {"a.exe", "b.exe"}},
        {"LF line ends", "a.exe\nb.exe\n", {"a.exe", "b.exe"}},
        {"CR line ends", "a.exe\rb.exe\r", {"a.exe", "b.exe"}},
        {"mixed line ends", "a.exe\r\nb.exe\nc.exe\rd.exe", {"a.exe", "b.exe", "c.exe", "d.exe"}},
        {"NUL and invalid UTF-8 unchanged", std::string{"a\0b\xFF\xC3(\r\n", 8}, {std::string{"a\0b\xFF\xC3(", 6}}},
    };
    for (const Case& c : cases) {
        files.files[kListFile] = c.bytes;
        // The items are compared as a whole, so those of the previous case have to go first.
        list.items.clear();
        EXPECT_TRUE(load().ok()) << c.name;
        EXPECT_THAT(list.items, ElementsAreArray(c.entries)) << c.name;
        EXPECT_EQ(files.files[kListFile], c.bytes) << c.name << ": loading must not touch the file";
    }
}

TEST_F(LaunchListFileTest, LoadsAndSavesMoreEntriesThanASixteenBitCount) {
    std::vector<std::string> entries;
    // 40000 is above 32767, the largest signed 16-bit value; a count kept in such a type would
    // come out as -25536 and the entries would be lost.
    for (int n = 0; n < 40000; ++n) entries.push_back("app" + std::to_string(n) + ".exe");
    files.files[kListFile] = joinLines(entries);

    ASSERT_TRUE(load().ok());
    EXPECT_THAT(list.items, ElementsAreArray(entries));
    EXPECT_TRUE(save().ok());
    // The backup holds the bytes from before the save, so equality means that loading and saving
    // 40000 entries reproduced the file exactly.
    EXPECT_EQ(files.files[kListFile], files.files[kBackup]);
}

TEST_F(LaunchListFileTest, AbsentFileIsCreatedAsOneEmptyLine) {
    EXPECT_TRUE(load().ok());
    EXPECT_THAT(list.items, IsEmpty());
    // at() throws when the file was not created, which fails the test; operator[] would quietly
    // add an empty file to the map.
    EXPECT_EQ(files.files.at(kListFile), "\r\n");
}

TEST_F(LaunchListFileTest, LoadFailureNamesTheFileAndReasonAndTouchesNothing) {
    struct Case {
        std::string name;
        // Prepares the obstacle on a file system of its own, before the snapshot that the result
        // is compared with.
        std::function<void(MemoryFileSystem&)> arrange;
        std::string reason;
    };
    // A refused Create matters only while the list file is absent, since the load then tries to
    // make one; the first case therefore needs a file and the second must not have one. The last
    // three put something at the name that is neither a file nor absent, and expect no file to be
    // created there.
    const std::vector<Case> cases{
        {"unreadable file",
         [](MemoryFileSystem& fs) {
             fs.files[kListFile] = "a.exe\r\n";
             fs.fail(Op::Read, kListFile, "Permission denied");
         },
         "Permission denied"},
        {"folder not writable",
         [](MemoryFileSystem& fs) { fs.fail(Op::Create, kListFile, "Permission denied"); }, "Permission denied"},
        {"a folder of that name", [](MemoryFileSystem& fs) { fs.folders.insert(kListFile); }, "Is a directory"},
        {"a device", [](MemoryFileSystem& fs) { fs.others[kListFile] = NotAFile::Device; },
         "Cannot read the launch list file " + kListFile + ": it is a device, not a file."},
        {"a link to nothing", [](MemoryFileSystem& fs) { fs.others[kListFile] = NotAFile::DanglingLink; },
         "it is a link to nothing."},
    };
    for (const Case& c : cases) {
        MemoryFileSystem fs;
        c.arrange(fs);
        // Taken after arrange, so it includes the file that the case itself put there.
        const auto before = fs.files;
        FakeListBox entries;

        const Status loaded = LoadLaunchList(fs, kUtf8Locale, kListFile, entries);

        ASSERT_FALSE(loaded.ok()) << c.name;
        EXPECT_THAT(loaded.reason(), AllOf(HasSubstr(kListFile), HasSubstr(c.reason))) << c.name;
        EXPECT_THAT(entries.items, IsEmpty()) << c.name;
        EXPECT_EQ(fs.files, before) << c.name;
    }
}

// A list file that the existence test missed (it appeared meanwhile) is never emptied by the create.
TEST(LaunchListFileLoad, FileThatAppearsAfterTheExistenceTestIsKept) {
    // Only the existence test is overridden. The load takes the path for an absent file and tries
    // to create it, while the map still holds the content, so the create has to refuse with "File
    // exists".
    struct MissedFile : MemoryFileSystem {
        bool isFile(const std::string&) const override { return false; }
    } fs;
    fs.files[kListFile] = "a.exe\r\n";
    FakeListBox entries;

    const Status loaded = LoadLaunchList(fs, kUtf8Locale, kListFile, entries);

    ASSERT_FALSE(loaded.ok());
    EXPECT_THAT(loaded.reason(), AllOf(HasSubstr(kListFile), HasSubstr("File exists")));
    EXPECT_EQ(fs.files.at(kListFile), "a.exe\r\n");
}

TEST_F(LaunchListFileTest, SaveBacksUpThePreviousContentThenWritesEachEntryWithCrLf) {
    files.files[kListFile] = "old.exe\r\n";
    // Duplicates and outer spaces are there to show that a save writes the items as they stand,
    // without trimming or merging.
    list.items = {"a.exe,600|~", "  spaced.exe  ", "a.exe,600|~"};

    EXPECT_TRUE(save().ok());
    EXPECT_EQ(files.files.at(kBackup), "old.exe\r\n");
    EXPECT_EQ(files.files.at(kListFile), "a.exe,600|~\r\n  spaced.exe  \r\na.exe,600|~\r\n");
    EXPECT_THAT(list.items, ElementsAre("a.exe,600|~", "  spaced.exe  ", "a.exe,600|~"));

    // With the list unchanged, the second save backs up what the first one wrote and writes the
    // same bytes again, so both files end up equal.
    EXPECT_TRUE(save().ok());
    EXPECT_EQ(files.files.at(kBackup), files.files.at(kListFile));

    // The spaces reached the file but do not survive reading: "  spaced.exe  " comes back as
    // "spaced.exe", because the trimming belongs to the load.
    FakeListBox reloaded;
    ASSERT_TRUE(LoadLaunchList(files, kUtf8Locale, kListFile, reloaded).ok());
    EXPECT_THAT(reloaded.items, ElementsAre("a.exe,600|~", "spaced.exe", "a.exe,600|~"));
}

TEST_F(LaunchListFileTest, FirstStartThenSaveOfEmptyListGivesEmptyFileAndCrLfBackup) {
    ASSERT_TRUE(load().ok());

    EXPECT_TRUE(save().ok());
    // The load created the list as a single CR LF, and that is what gets backed up. An empty list
    // box is written as zero bytes, not as an empty line.
    EXPECT_EQ(files.files.at(kBackup), "\r\n");
    EXPECT_EQ(files.files.at(kListFile), "");
}

TEST_F(LaunchListFileTest, ListFileGoneSinceStartUpIsWrittenWithoutBackup) {
    // With no list file there is nothing to copy, so this older backup must neither be overwritten
    // nor make the save fail.
    files.files[kBackup] = "older.exe\r\n";
    list.items = {"a.exe"};

    EXPECT_TRUE(save().ok());
    EXPECT_EQ(files.files.at(kListFile), "a.exe\r\n");
    EXPECT_EQ(files.files.at(kBackup), "older.exe\r\n");
}

TEST_F(LaunchListFileTest, FailedBackupStopsTheSaveBeforeTheListFileIsTouched) {
    // The copy can fail at its source or at its target. Both must end the save before the replace,
    // or the old list would be lost without a backup.
    for (const Op op : {Op::CopyFrom, Op::CopyTo}) {
        MemoryFileSystem fs;
        fs.files[kListFile] = "old.exe\r\n";
        fs.files[kBackup] = "older.exe\r\n";
        // A fault is tied to an operation and a path, so the path has to be that of the side which
        // fails: the list for CopyFrom, the backup for CopyTo.
        fs.fail(op, op == Op::CopyFrom ? kListFile : kBackup, "Read-only file system");
        list.items = {"new.exe"};

        const Status saved = SaveLaunchList(fs, kUtf8Locale, kListFile, list);

        ASSERT_FALSE(saved.ok());
        EXPECT_THAT(saved.reason(), AllOf(HasSubstr(kBackup), HasSubstr("Read-only file system"),
                                          HasSubstr("The list was not saved.")));
        EXPECT_EQ(fs.files.at(kListFile), "old.exe\r\n");
        EXPECT_EQ(fs.files.at(kBackup), "older.exe\r\n");
        EXPECT_THAT(list.items, ElementsAre("new.exe"));
    }
}

TEST_F(LaunchListFileTest, FailedReplaceKeepsTheListFileAndTheWindowsList) {
    files.files[kListFile] = "old.exe\r\n";
    files.fail(Op::Replace, kListFile, "No space left on device");
    list.items = {"new.exe"};

    const Status saved = save();

    ASSERT_FALSE(saved.ok());
    EXPECT_THAT(saved.reason(), AllOf(HasSubstr(kListFile), HasSubstr("No space left on device")));
    EXPECT_EQ(files.files.at(kListFile), "old.exe\r\n");
    // The backup is made before the replace, so it already holds the old list when the replace
    // fails; older.exe or similar content would be gone by then.
    EXPECT_EQ(files.files.at(kBackup), "old.exe\r\n");
    EXPECT_THAT(list.items, ElementsAre("new.exe"));
}

TEST_F(LaunchListFileTest, WhatIsNoFileIsNeitherBackedUpNorReplaced) {
    files.others[kListFile] = NotAFile::Pipe;
    list.items = {"a.exe"};

    EXPECT_EQ(save().reason(), "Cannot save the launch list file " + kListFile + ": it is a named pipe (FIFO), not a file.");
    // The refusal comes before both steps: no backup was made and no ordinary file took the pipe's
    // name.
    EXPECT_TRUE(files.files.empty());
}

TEST_F(LaunchListFileTest, FolderInPlaceOfTheListFileFailsTheSave) {
    files.folders.insert(kListFile);
    list.items = {"a.exe"};

    EXPECT_THAT(save().reason(), AllOf(HasSubstr(kListFile), HasSubstr("Is a directory")));
    EXPECT_FALSE(files.files.contains(kBackup));
}

// A kill during a save, then ordinary use: the start says where the entries are, and no save of
// an empty list takes them from the backup, however often it comes.
TEST_F(LaunchListFileTest, AMissingListBesideItsBackupIsSaidAndTheBackupOutlivesEmptySaves) {
    // The state after a kill: the backup is there and the list file is not.
    files.files[kBackup] = "a.exe\r\nb.exe\r\n";

    EXPECT_THAT(UnfinishedSaveNotice(files, kListFile), AllOf(HasSubstr(kListFile + " is missing"), HasSubstr(kBackup)));
    ASSERT_TRUE(load().ok());
    // The load creates an empty list file, so the list no longer counts as missing and the notice
    // falls silent although the entries are still only in the backup.
    EXPECT_EQ(files.files.at(kListFile), "\r\n");
    EXPECT_EQ(UnfinishedSaveNotice(files, kListFile), "");

    // The underscore keeps the counter from hiding the fixture's save(), which the loop body
    // calls. The first round finds "\r\n" on disk and the second a file of zero bytes; both count
    // as empty.
    for (int save_ = 0; save_ < 2; ++save_) {
        ASSERT_TRUE(save().ok());
        EXPECT_EQ(files.files.at(kBackup), "a.exe\r\nb.exe\r\n") << "save " << save_;
    }
    // What spares the backup is the empty file on disk, not the items in the window. This save
    // writes c.exe and still leaves the backup alone; the next one finds c.exe in the file and
    // copies it.
    list.items = {"c.exe"};
    ASSERT_TRUE(save().ok());
    EXPECT_EQ(files.files.at(kBackup), "a.exe\r\nb.exe\r\n");
    EXPECT_EQ(files.files.at(kListFile), "c.exe\r\n");
    // From now on the backup is the previous list again.
    ASSERT_TRUE(save().ok());
    EXPECT_EQ(files.files.at(kBackup), "c.exe\r\n");
}

TEST_F(LaunchListFileTest, StartUpNamesWhatKilledSavesLeftAndIsSilentOtherwise) {
    const std::string left = kListFile + ".00000abc00000001.tavrolin-tmp";
    struct Case {
        std::string name;
        std::function<void(MemoryFileSystem&)> arrange;
        // Parts that the notice must contain; an empty vector means that it must be exactly empty.
        std::vector<std::string> said;
    };
    // A folder at the list's name counts as a missing list when a backup exists. With neither list
    // nor backup there is nothing to report, as on a first start.
    const std::vector<Case> cases{
        {"list alone", [](MemoryFileSystem& fs) { fs.files[kListFile] = "a.exe\r\n"; }, {}},
        {"list and backup", [](MemoryFileSystem& fs) { fs.files[kListFile] = fs.files[kBackup] = "a.exe\r\n"; }, {}},
        {"nothing yet", [](MemoryFileSystem&) {}, {}},
        {"a folder at the list's name", [](MemoryFileSystem& fs) { fs.folders.insert(kListFile); fs.files[kBackup] = "a"; },
         {kListFile + " is missing", kBackup}},
        {"an unfinished save beside the list",
         [&](MemoryFileSystem& fs) {
             fs.files[kListFile] = "a.exe\r\n";
             fs.unfinished[kListFile] = {left};
         },
         {"A save of " + kListFile + " did not finish: " + left}},
        {"both",
         [&](MemoryFileSystem& fs) {
             fs.files[kBackup] = "a.exe\r\n";
             fs.unfinished[kListFile] = {left};
         },
         {kListFile + " is missing", left}},
    };
    for (const Case& c : cases) {
        MemoryFileSystem fs;
        c.arrange(fs);
        const std::string notice = UnfinishedSaveNotice(fs, kListFile);
        if (c.said.empty()) {
            EXPECT_EQ(notice, "") << c.name;
        }
        for (const std::string& part : c.said) EXPECT_THAT(notice, HasSubstr(part)) << c.name;
    }
}

// Only an empty list file spares the backup: a list file with entries, or an empty backup, is
// backed up as always.
TEST_F(LaunchListFileTest, AListFileWithEntriesIsBackedUpOverAnyBackup) {
    struct Case {
        std::string list, backup, backupAfter;
    };
    // Lines of spaces count as empty on both sides. A list of "  \r\n" leaves b.exe in the backup,
    // whereas a backup of " \r\n" holds no entry worth keeping and is overwritten by "\r\n".
    const std::vector<Case> cases{
        {"a.exe\r\n", "b.exe\r\n", "a.exe\r\n"},
        {"", "", ""},
        {"\r\n", " \r\n", "\r\n"},
        {"  \r\n", "b.exe\r\n", "b.exe\r\n"},
    };
    for (const Case& c : cases) {
        MemoryFileSystem fs;
        fs.files[kListFile] = c.list;
        fs.files[kBackup] = c.backup;
        ASSERT_TRUE(SaveLaunchList(fs, kUtf8Locale, kListFile, list).ok());
        EXPECT_EQ(fs.files.at(kBackup), c.backupAfter) << "list " << testing::PrintToString(c.list);
    }
}

// A list that a modern Notepad saved as UTF-8, with or without its mark, reads in the code page and
// is written back byte for byte; a list of the code page, or one with a character the code page
// lacks, stays as its bytes.
TEST_F(LaunchListFileTest, AListIsReadInItsEncodingAndWrittenBackAsItWasRead) {
    struct Case {
        std::string name, bytes;
        std::vector<std::string> entries;
    };
    // The same entry in two encodings: é is the two bytes C3 A9 in UTF-8 and the single byte E9 in
    // Latin-1.
    const std::string cafe = "C:\\Caf\xC3\xA9\\viewer.exe,600|\"\xC3\xA9t\xC3\xA9\"";
    const std::string cafeInCodePage = "C:\\Caf\xE9\\viewer.exe,600|\"\xE9t\xE9\"";
    // D0 94 is valid UTF-8 for a letter outside Latin-1, so that entry keeps its bytes. E9
    // followed by a dot is not valid UTF-8, so the last list is taken as code page bytes, yet its
    // mark is still left out of the entry and written back.
    const std::vector<Case> cases{
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + cafe + "\r\nb.exe\r\n", {cafeInCodePage, "b.exe"}},
        {"UTF-8 without a mark", cafe + "\r\n", {cafeInCodePage}},
        {"the code page's own bytes", cafeInCodePage + "\r\n", {cafeInCodePage}},
        {"a character the code page lacks", "C:\\\xD0\x94\\x.exe\r\n", {"C:\\\xD0\x94\\x.exe"}},
        {"a mark before ASCII", "\xEF\xBB\xBF" "a.exe\r\n", {"a.exe"}},
        {"a mark before bytes that are no UTF-8", "\xEF\xBB\xBF" "\xE9.exe\r\n", {"\xE9.exe"}},
    };
    locale.latin1 = true;
    for (const Case& c : cases) {
        // Replaces the whole map, which also removes the backup of the previous case.
        files.files = {{kListFile, c.bytes}};
        list.items.clear();
        ASSERT_TRUE(load().ok()) << c.name;
        EXPECT_EQ(list.items, c.entries) << c.name;
        ASSERT_TRUE(save().ok()) << c.name;
        EXPECT_EQ(files.files.at(kListFile), c.bytes) << c.name;
    }
}

// A first entry that itself begins with the mark's bytes (after an empty line, in a file without a
// mark) is written after a mark of the file's own, so that the next read keeps them in the entry.
TEST_F(LaunchListFileTest, AFirstEntryBeginningWithTheMarksBytesKeepsThemThroughASave) {
    const std::string entry = "\xEF\xBB\xBF" "a.exe";
    // The leading empty line keeps the three bytes away from the start of the file, where they
    // would be read as the file's mark.
    files.files = {{kListFile, "\r\n" + entry + "\r\n"}};
    ASSERT_TRUE(load().ok());
    ASSERT_EQ(list.items, std::vector<std::string>{entry});
    // The empty line is not saved, so the entry moves to the front. Without a mark before it, the
    // next load would take the entry's first three bytes for one and return a.exe.
    ASSERT_TRUE(save().ok());
    list.items.clear();
    ASSERT_TRUE(load().ok());
    EXPECT_EQ(list.items, std::vector<std::string>{entry});
}

// An entry added to a UTF-8 list is written in UTF-8 with the rest; one added to an ASCII list in
// the code page, as the program always wrote it.
TEST_F(LaunchListFileTest, AnAddedEntryIsWrittenInTheEncodingOfItsList) {
    locale.latin1 = true;
    // A mark, or non-ASCII text that is valid UTF-8, makes the list UTF-8, and the new é is
    // written as C3 A9. A pure ASCII list without a mark gives no such sign, so the same é is
    // written as E9.
    for (const auto& [before, after] : std::vector<std::pair<std::string, std::string>>{
             {"\xEF\xBB\xBF" "a.exe\r\n", "\xEF\xBB\xBF" "a.exe\r\n\xC3\xA9.exe\r\n"},
             {"\xC3\xA0.exe\r\n", "\xC3\xA0.exe\r\n\xC3\xA9.exe\r\n"},
             {"a.exe\r\n", "a.exe\r\n\xE9.exe\r\n"},
         }) {
        files.files = {{kListFile, before}};
        list.items.clear();
        ASSERT_TRUE(load().ok());
        // Items in the list box are in the code page, so the added entry is E9 here whatever the
        // file's encoding.
        list.items.push_back("\xE9.exe");
        ASSERT_TRUE(save().ok());
        EXPECT_EQ(files.files.at(kListFile), after) << testing::PrintToString(before);
        EXPECT_EQ(files.files.at(kBackup), before);
    }
}

}  // namespace
}  // namespace tav
