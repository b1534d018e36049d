/*
 * Checks cFileDialog, which keeps texts, flags and a dialog record, shows an open or save dialog
 * through the window and reads the answer back. The fixture replaces the dialog with a lambda that
 * records what it was shown and writes a chosen answer into the record's buffers. The tests follow
 * the values in both directions: setters into the record, record into the dialog, answer into
 * FileName, FileTitle, Cancel and FilterIndex. Since one object carries its state from show to
 * show, several tests reset the names between cases or build a fresh object. The last tests cover
 * ParseMultiFileName, which splits the buffer of a multiple selection.
 */
#include "ui/file_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "fake_desktop.h"
#include "fake_window.h"

namespace tav {
namespace {

using namespace std::string_literals;
using test::FakeDesktop;
using test::FakeWindow;
using test::VirtualClock;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// What the dialog was shown with.
struct DialogCall {
    FileDialogKind kind;
    OpenFileName record;
};

// The text must not be longer than size: the subtraction is unsigned and would wrap to a huge
// count, on which the string constructor throws.
std::string padded(const std::string& text, std::size_t size) { return text + std::string(size - text.size(), '\0'); }

class FileDialogTest : public ::testing::Test {
protected:
    // The next dialog accepts with these buffers, or cancels when `accept` is false.
    void answerWith(bool accept, const std::string& file = "", const std::string& title = "") {
        window.fileDialog = [this, accept, file, title](FileDialogKind kind, OpenFileName& record) {
            // Recorded before the buffers are overwritten, so calls shows what the object passed
            // in, even for a dialog that is then cancelled.
            calls.push_back({kind, record});
            if (!accept) return 0;
            // Padded to the size the record announces, so the object gets a full buffer and must
            // find the end of the text itself.
            record.lpstrFile = padded(file, record.nMaxFile);
            record.lpstrFileTitle = padded(title, record.nMaxFileTitle);
            return 1;
        };
    }
    void show(FileDialogKind kind) { kind == FileDialogKind::Open ? dialog.ShowOpen() : dialog.ShowSave(); }

    VirtualClock clock;
    FakeDesktop desktop{clock};
    FakeWindow window{clock};
    // Declared after window and desktop because it is constructed from them.
    cFileDialog dialog{window, desktop, desktop.userLocale};
    std::vector<DialogCall> calls;
};

TEST_F(FileDialogTest, ANewObjectHoldsTheStartingValuesAndAnEmptyRecord) {
    EXPECT_EQ(dialog.FilterIndex(), 1);
    EXPECT_EQ(dialog.flags(), 0u);
    EXPECT_EQ(dialog.hwnd(), 0u);
    EXPECT_FALSE(dialog.Cancel());
    EXPECT_FALSE(dialog.CancelError());
    for (const std::string& text : {dialog.FileName(), dialog.FileTitle(), dialog.Filter(), dialog.DefaultExt(),
                                    dialog.DialogTitle(), dialog.InitDir()})
        EXPECT_EQ(text, "");

    const OpenFileName& record = dialog.record();
    EXPECT_EQ(record.lStructSize, 76u);
    EXPECT_EQ(record.nFilterIndex, 1u);
    EXPECT_EQ(record.hwndOwner, 0u);
    // A text that was never set is absent from the record, which differs from an empty one; the
    // two buffers below start as empty strings instead.
    for (const auto& field : {record.lpstrFilter, record.lpstrCustomFilter, record.lpstrInitialDir,
                              record.lpstrTitle, record.lpstrDefExt, record.lpTemplateName})
        EXPECT_EQ(field, std::nullopt);
    EXPECT_EQ(record.lpstrFile, "");
    EXPECT_EQ(record.lpstrFileTitle, "");
    // An initializer list in a for loop needs one element type, so the numbers are widened to 64
    // bits first.
    for (const std::uint64_t number : {std::uint64_t{record.nMaxCustFilter}, std::uint64_t{record.nMaxFile},
                                       std::uint64_t{record.nMaxFileTitle}, std::uint64_t{record.Flags},
                                       std::uint64_t{record.nFileOffset}, std::uint64_t{record.nFileExtension},
                                       static_cast<std::uint64_t>(record.lCustData)})
        EXPECT_EQ(number, 0u);
}

TEST_F(FileDialogTest, FilterIsKeptAsGivenAndCutIntoAListAtEveryBarAndColon) {
    struct Case {
        std::string filter, list;
    };
    // Each bar or colon becomes a NUL and two NULs close the list. The colon counts inside a
    // description too: "Drive C: files|*.*" gives three parts, "Drive C", " files" and "*.*". An
    // empty filter still leaves the closing pair.
    const std::vector<Case> cases{
        {"All Files (*.*)|*.*", "All Files (*.*)\0*.*\0\0"s},
        {"Text files|*.txt;*.log|All|*.*", "Text files\0*.txt;*.log\0All\0*.*\0\0"s},
        {"Drive C: files|*.*", "Drive C\0 files\0*.*\0\0"s},
        {"", "\0\0"s},
    };
    for (const Case& c : cases) {
        dialog.Filter(c.filter);
        EXPECT_EQ(dialog.Filter(), c.filter);
        EXPECT_EQ(dialog.record().lpstrFilter, c.list) << c.filter;
    }
}

TEST_F(FileDialogTest, AFilterOf32767CharactersIsStoredButRaisesAnOverflowAndKeepsTheEarlierList) {
    // The longest filter that can still be converted; one character more overflows.
    const std::string longest(32766, 'x');
    dialog.Filter(longest);
    EXPECT_EQ(dialog.record().lpstrFilter, longest + "\0\0"s);

    for (const std::size_t length : {32767u, 40000u}) {
        const std::string tooLong(length, 'y');
        EXPECT_THROW(dialog.Filter(tooLong), OverflowError);
        // The setter stores the text before it converts it. After the exception Filter() returns
        // the new text while the record still holds the list of the last filter that fitted, so
        // the two disagree.
        EXPECT_EQ(dialog.Filter(), tooLong);
        EXPECT_EQ(dialog.record().lpstrFilter, longest + "\0\0"s);
    }
}

// Setting an empty text is not the same as never setting it: the first show passes null fields,
// while a show after setting "" passes real, empty texts.
TEST_F(FileDialogTest, TextsNeverSetLeaveTheirFieldsNullAndSetOnesFeedTheRecord) {
    answerWith(false);
    dialog.ShowOpen();
    EXPECT_EQ(calls.at(0).record.lpstrFilter, std::nullopt);
    EXPECT_EQ(calls.at(0).record.lpstrInitialDir, std::nullopt);
    EXPECT_EQ(calls.at(0).record.lpstrDefExt, std::nullopt);
    EXPECT_EQ(calls.at(0).record.lpstrTitle, std::nullopt);

    for (const std::string text : {"", "/home/user/Documents"}) {
        dialog.InitDir(text);
        dialog.DefaultExt(text);
        dialog.DialogTitle(text);
        dialog.hwnd(0x5678);
        dialog.FilterIndex(3);
        dialog.ShowSave();
        const OpenFileName& shown = calls.back().record;
        // Folder and extension go out with two NULs appended, the title without any. The getters
        // further down return the texts as they were set, so the NULs are added for the record
        // only.
        EXPECT_EQ(shown.lpstrInitialDir, text + "\0\0"s);
        EXPECT_EQ(shown.lpstrDefExt, text + "\0\0"s);
        EXPECT_EQ(shown.lpstrTitle, text) << "the title is passed unchanged";
        EXPECT_EQ(shown.hwndOwner, 0x5678u);
        EXPECT_EQ(shown.nFilterIndex, 3u);
        EXPECT_EQ(dialog.InitDir(), text);
        EXPECT_EQ(dialog.DefaultExt(), text);
        EXPECT_EQ(dialog.DialogTitle(), text);
    }
}

TEST_F(FileDialogTest, EachShowPassesItsFlagsAndBuffersOfItsSize) {
    struct Case {
        FileDialogKind kind;
        std::uint32_t flags, shownFlags, bufferSize;
    };
    // An open with bit 0x200 is shown with 0x80000 added, so 0x200 becomes 0x80200, and gets
    // buffers of 8192. The flags 0x1004 lack that bit and pass unchanged with 1024. A save adds
    // nothing and stays at 1024, even with 0x200.
    const std::vector<Case> cases{
        {FileDialogKind::Open, 0, 0, 1024},
        {FileDialogKind::Open, 0x200, 0x80200, 8192},
        {FileDialogKind::Open, 0x1004, 0x1004, 1024},
        {FileDialogKind::Open, 0x80200, 0x80200, 8192},
        {FileDialogKind::Save, 0x200, 0x200, 1024},
        {FileDialogKind::Save, 0x2, 0x2, 1024},
    };
    // A cancel leaves FileTitle as it is, so setting it once serves every case; FileName has to be
    // set again after each show.
    answerWith(false);
    dialog.FileName("/home/user/a.txt");
    dialog.FileTitle("a.txt");
    for (const Case& c : cases) {
        dialog.flags(c.flags);
        show(c.kind);
        const DialogCall& call = calls.back();
        EXPECT_EQ(call.kind, c.kind);
        EXPECT_EQ(call.record.Flags, c.shownFlags) << std::hex << c.flags;
        EXPECT_EQ(call.record.nMaxFile, c.bufferSize);
        EXPECT_EQ(call.record.nMaxFileTitle, c.bufferSize);
        EXPECT_EQ(call.record.lpstrFile, padded("/home/user/a.txt", c.bufferSize));
        EXPECT_EQ(call.record.lpstrFileTitle, padded("a.txt", c.bufferSize));
        EXPECT_EQ(dialog.flags(), c.flags) << "a show never changes flags";
        dialog.FileName("/home/user/a.txt");  // a cancelled save empties it
    }
}

TEST_F(FileDialogTest, ACancelledOpenKeepsTheFileNameAndACancelledSaveEmptiesIt) {
    struct Case {
        FileDialogKind kind;
        bool cancelError;
        std::string fileNameAfter;
    };
    // The two kinds differ on purpose in these cases: an open leaves the old name in place, a save
    // empties it. CancelError changes neither outcome.
    const std::vector<Case> cases{
        {FileDialogKind::Open, false, "/home/user/a.txt"},
        {FileDialogKind::Open, true, "/home/user/a.txt"},
        {FileDialogKind::Save, false, ""},
        {FileDialogKind::Save, true, ""},
    };
    answerWith(false);
    for (const Case& c : cases) {
        dialog.FileName("/home/user/a.txt");
        dialog.FileTitle("a.txt");
        dialog.CancelError(c.cancelError);
        EXPECT_NO_THROW(show(c.kind)) << "a cancel never raises, whatever CancelError holds";
        EXPECT_TRUE(dialog.Cancel());
        EXPECT_EQ(dialog.FileName(), c.fileNameAfter);
        // The title survives both kinds of cancel, even where the file name is emptied.
        EXPECT_EQ(dialog.FileTitle(), "a.txt");
    }
}

TEST_F(FileDialogTest, AnAcceptedDialogGivesTheChoiceReadUpToTheFirstNul) {
    struct Case {
        FileDialogKind kind;
        std::string fileBuffer, titleBuffer;
        std::string fileName, fileTitle;
    };
    // Exactly as long as a single choice's buffer, so padding adds nothing and there is no NUL to
    // stop at.
    const std::string full(1024, 'f');
    // Text behind the first NUL is what an earlier, longer name could leave in the buffer, and it
    // must not reach the result. The save case expects "earlier.txt" because a save reads back the
    // file name but not the title.
    const std::vector<Case> cases{
        {FileDialogKind::Open, "/home/user/b.txt", "b.txt", "/home/user/b.txt", "b.txt"},
        {FileDialogKind::Open, "/home/user/b.txt\0/old/x"s, "b.txt\0x"s, "/home/user/b.txt", "b.txt"},
        {FileDialogKind::Open, "", "", "", ""},
        {FileDialogKind::Open, full, full, full, full},  // no NUL at all: the whole buffer
        {FileDialogKind::Save, "/home/user/c.txt", "c.txt", "/home/user/c.txt", "earlier.txt"},
    };
    for (const Case& c : cases) {
        // Both names start from a known earlier value, so a result that was not written back shows
        // up as that value.
        dialog.FileName("/home/user/earlier.txt");
        dialog.FileTitle("earlier.txt");
        answerWith(true, c.fileBuffer, c.titleBuffer);
        show(c.kind);
        EXPECT_FALSE(dialog.Cancel());
        EXPECT_EQ(dialog.FileName(), c.fileName);
        EXPECT_EQ(dialog.FileTitle(), c.fileTitle);
    }
}

TEST_F(FileDialogTest, TheFilterTheUserSelectedIsReadBackAndStartsTheNextDialog) {
    dialog.Filter("Text|*.txt|All|*.*");
    window.fileDialog = [this](FileDialogKind kind, OpenFileName& record) {
        calls.push_back({kind, record});
        // The dialog changes the filter and then reports a cancel, so the index is read back
        // whether or not the choice was accepted.
        record.nFilterIndex = 2;
        return 0;
    };
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FilterIndex(), 2);
    dialog.ShowOpen();
    // This copy was taken before the lambda wrote its 2, so the value can only come from what the
    // object kept after the first show.
    EXPECT_EQ(calls.at(1).record.nFilterIndex, 2u);
}

TEST_F(FileDialogTest, AMultipleSelectionKeepsTheWholeBufferForParseMultiFileName) {
    dialog.flags(OFN_ALLOWMULTISELECT);
    dialog.FileTitle("earlier.txt");
    answerWith(true, "/home/user\0a.txt\0b.txt\0\0"s, "");
    dialog.ShowOpen();

    // Nothing is cut at the first NUL here: the name is the whole buffer of 8192 characters.
    // ParseMultiFileName depends on that, since it needs the NULs between the names and the pair
    // that ends them.
    EXPECT_EQ(dialog.FileName(), padded("/home/user\0a.txt\0b.txt"s, 8192));
    // The empty title from the dialog is ignored for a multiple selection; the earlier one stays.
    EXPECT_EQ(dialog.FileTitle(), "earlier.txt");
    std::string folder;
    std::vector<std::string> names;
    std::int32_t count = 0;
    dialog.ParseMultiFileName(folder, names, count);
    EXPECT_EQ(folder, "/home/user");
    EXPECT_THAT(names, ElementsAre("a.txt", "b.txt"));
    EXPECT_EQ(count, 2);
}

TEST_F(FileDialogTest, ADialogThatClearsTheMultipleSelectionBitGivesASingleChoice) {
    dialog.flags(OFN_ALLOWMULTISELECT);
    window.fileDialog = [](FileDialogKind, OpenFileName& record) {
        // What counts is the flag word as the dialog leaves it, not as it was requested: with the
        // bit gone, the buffer is cut at the first NUL and the title is read as for a single
        // choice.
        record.Flags &= ~OFN_ALLOWMULTISELECT;
        record.lpstrFile = padded("/home/user/a.txt", record.nMaxFile);
        record.lpstrFileTitle = padded("a.txt", record.nMaxFileTitle);
        return 1;
    };
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileName(), "/home/user/a.txt");
    EXPECT_EQ(dialog.FileTitle(), "a.txt");
}

TEST_F(FileDialogTest, AFileNameOrTitleLongerThanTheBufferFailsBeforeAnyDialog) {
    struct Case {
        FileDialogKind kind;
        std::uint32_t flags;
        std::size_t fileNameLength, fileTitleLength;
        bool fails;
    };
    // The limit is the buffer of the show in question, and a text that fills it exactly still
    // passes. It is 1024 for a single choice and for any of these saves, and 8192 for an open with
    // 0x200. That is why a name of 1025 passes in the fourth case but fails in the second.
    const std::vector<Case> cases{
        {FileDialogKind::Open, 0, 1024, 1024, false},
        {FileDialogKind::Open, 0, 1025, 0, true},
        {FileDialogKind::Open, 0, 0, 1025, true},
        {FileDialogKind::Open, 0x200, 1025, 8192, false},
        {FileDialogKind::Open, 0x200, 0, 8193, true},
        {FileDialogKind::Save, 0x200, 0, 1025, true},
        {FileDialogKind::Save, 0, 1025, 0, true},
    };
    answerWith(false);
    for (const Case& c : cases) {
        // A new object for each case, so no name or flag from the case before can make a show
        // fail.
        cFileDialog fresh{window, desktop, desktop.userLocale};
        fresh.ShowOpen();  // leaves Cancel true
        const std::string fileName(c.fileNameLength, 'n');
        const std::string fileTitle(c.fileTitleLength, 't');
        // The setter refuses a name over 1024 characters but has stored it by then, so the case
        // can go on with the long name. Without the catch the test would end here.
        try {
            fresh.FileName(fileName);
        } catch (const InvalidArgumentError&) {
        }
        fresh.FileTitle(fileTitle);
        fresh.flags(c.flags);
        calls.clear();
        const auto showFresh = [&] { c.kind == FileDialogKind::Open ? fresh.ShowOpen() : fresh.ShowSave(); };
        if (c.fails) {
            EXPECT_THROW(showFresh(), InvalidArgumentError) << c.fileNameLength << " " << c.fileTitleLength;
            EXPECT_TRUE(calls.empty());
            // The first show left this true, so the failing show must have cleared it before it
            // threw.
            EXPECT_FALSE(fresh.Cancel());
            // A failing show leaves both names as they were, so the caller can still read what was
            // too long.
            EXPECT_EQ(fresh.FileName(), fileName);
            EXPECT_EQ(fresh.FileTitle(), fileTitle);
        } else {
            EXPECT_NO_THROW(showFresh());
            EXPECT_EQ(calls.size(), 1u);
        }
    }
}

TEST_F(FileDialogTest, AFileNameOver1024CharactersIsStoredAndThenRefused) {
    dialog.FileName(std::string(1024, 'a'));
    EXPECT_EQ(dialog.FileName(), std::string(1024, 'a'));

    const std::string tooLong(1025, 'b');
    // The name is stored first and checked afterwards, so a caller that catches the exception
    // still holds the long name in the object, and a later single show would fail on it.
    EXPECT_THROW(dialog.FileName(tooLong), InvalidArgumentError);
    EXPECT_EQ(dialog.FileName(), tooLong);
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i) result += text;
    return result;
}

// "é" takes two bytes in UTF-8 but is one character.
TEST_F(FileDialogTest, LengthsCountCharactersNotBytes) {
    struct Case {
        std::size_t characters;
        bool refused;
    };
    // 600 characters are 1200 bytes, so a check that counted bytes would already refuse them
    // against 1024. The limit itself, 1024 characters or 2048 bytes, must pass, and one character
    // more must not.
    for (const Case& c : std::vector<Case>{{600, false}, {1024, false}, {1025, true}}) {
        cFileDialog fresh{window, desktop, desktop.userLocale};
        const std::string name = repeated("\xC3\xA9", c.characters);
        if (c.refused) {
            EXPECT_THROW(fresh.FileName(name), InvalidArgumentError) << c.characters;
            // The filter's limit counts characters too: 32767 of them overflow here, while the
            // 20000 further down pass although they take 40000 bytes.
            EXPECT_THROW(fresh.Filter(repeated("\xC3\xA9", 32767)), OverflowError);
            continue;
        }
        EXPECT_NO_THROW(fresh.FileName(name)) << c.characters;
        EXPECT_NO_THROW(fresh.Filter(repeated("\xC3\xA9", 20000)));
        fresh.FileTitle(name);
        answerWith(false);
        calls.clear();
        EXPECT_NO_THROW(fresh.ShowOpen()) << c.characters;
        ASSERT_EQ(calls.size(), 1u);
        // The padding is counted in characters as well. For 600 characters it is 424 NULs, which
        // makes the text 1624 bytes long but 1024 characters.
        EXPECT_EQ(calls[0].record.lpstrFile, name + std::string(1024 - c.characters, '\0'));
        EXPECT_EQ(calls[0].record.lpstrFileTitle, name + std::string(1024 - c.characters, '\0'));
    }
}

TEST_F(FileDialogTest, AfterAMultipleSelectionASingleShowFailsUntilTheFileNameIsShorter) {
    dialog.flags(OFN_ALLOWMULTISELECT);
    answerWith(true, "/home/user\0a.txt\0b.txt\0\0"s, "");
    dialog.ShowOpen();

    // FileName still holds the 8192 characters of the multiple selection. Without the flag the
    // next show has a buffer of 1024, so the old name no longer fits.
    dialog.flags(0);
    calls.clear();
    EXPECT_THROW(dialog.ShowSave(), InvalidArgumentError);
    // The failed save did not empty the name as a cancelled one would, so the open fails on the
    // same name.
    EXPECT_THROW(dialog.ShowOpen(), InvalidArgumentError);
    EXPECT_TRUE(calls.empty());
    // Any shorter name clears the state; the object needs no other reset.
    dialog.FileName("/home/user/a.txt");
    EXPECT_NO_THROW(dialog.ShowOpen());
}

// One split. The members ending in In are the array and count handed over; folder, files and count
// are what they must hold afterwards.
struct ParseCase {
    std::string name;
    char separator;
    std::string fileName;
    std::vector<std::string> filesIn;
    std::int32_t countIn;
    std::string folder;
    std::vector<std::string> files;
    std::int32_t count;
};

TEST_F(FileDialogTest, ParseMultiFileNameSplitsTheSelectionIntoAFolderAndNames) {
    // Several names are appended behind the count: with 3, x, y and z stay, "dropped" goes, and
    // two names make 5. A count of 1 with an empty array first gives an empty element. A single
    // file replaces the array, whatever the count. Its folder keeps the trailing separator, which
    // the folder of a multiple selection lacks. The split is at the last separator of the whole
    // text, even one behind the pair; without any separator the whole text, NULs included, becomes
    // the name.
    const std::vector<ParseCase> cases{
        {"two names", '/', "/home/user\0a.txt\0b.txt\0\0"s, {}, 0, "/home/user", {"a.txt", "b.txt"}, 2},
        {"appended behind the count", '/', "/home/user\0a.txt\0b.txt\0\0"s, {"x", "y", "z", "dropped"}, 3,
         "/home/user", {"x", "y", "z", "a.txt", "b.txt"}, 5},
        {"a count beyond the array", '/', "/home/user\0a.txt\0b.txt\0\0"s, {}, 1, "/home/user",
         {"", "a.txt", "b.txt"}, 3},
        {"behind the pair ignored", '/', "/home/user\0a.txt\0\0junk\0"s, {}, 0, "/home/user", {"a.txt"}, 1},
        {"one file", '/', "/home/user/a.txt\0\0"s, {"x", "y"}, 7, "/home/user/", {"a.txt"}, 1},
        {"one file in the root", '/', "/a.txt\0\0"s, {}, 0, "/", {"a.txt"}, 1},
        {"a separator behind the pair", '/', "/home/user/a.txt\0\0/old/x.txt\0"s, {}, 0,
         "/home/user/a.txt\0\0/old/"s, {"x.txt"}, 1},
        {"one file without a folder", '/', "a.txt\0\0"s, {"x"}, 4, "", {"a.txt\0\0"s}, 1},
        {"nothing but the pair", '/', "\0\0"s, {}, 0, "", {"\0\0"s}, 1},
        {"Windows separator", '\\', "C:\\Tools\\a.exe\0\0"s, {}, 0, "C:\\Tools\\", {"a.exe"}, 1},
        {"Windows treats the slash as part of a name", '\\', "C:\\Tools/a.exe\0\0"s, {}, 0, "C:\\", {"Tools/a.exe"},
         1},
    };
    for (const ParseCase& c : cases) {
        // The dialog object already exists, so it has to ask the desktop for the separator later
        // than at its construction.
        desktop.separator = c.separator;
        dialog.FileName(c.fileName);
        std::string folder = "before";
        std::vector<std::string> files = c.filesIn;
        std::int32_t count = c.countIn;
        dialog.ParseMultiFileName(folder, files, count);
        EXPECT_EQ(folder, c.folder) << c.name;
        EXPECT_THAT(files, ElementsAreArray(c.files)) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
    }
}

TEST_F(FileDialogTest, ParseMultiFileNameFailsWithoutTouchingItsArguments) {
    struct Case {
        std::string name;
        std::optional<std::string> fileName;
        std::int32_t count;
        bool overflow;
    };
    // A single choice fails because its text has no pair of NULs, and names parted by single NULs
    // fail for the same reason. In the last case the count is 2147483646 and two names would make
    // 2147483648, one more than the type can hold.
    const std::vector<Case> cases{
        {"never set", std::nullopt, 0, false},
        {"a single choice", "/home/user/a.txt", 0, false},
        {"no pair of NULs", "/home/user\0a.txt\0b.txt\0"s, 0, false},
        {"a negative count", "/home/user\0a.txt\0b.txt\0\0"s, -1, false},
        {"a count that would overflow", "/home/user\0a.txt\0b.txt\0\0"s, std::numeric_limits<std::int32_t>::max() - 1,
         true},
    };
    for (const Case& c : cases) {
        cFileDialog fresh{window, desktop, desktop.userLocale};
        // Without a name the object stays as constructed, which is the "never set" case.
        if (c.fileName) fresh.FileName(*c.fileName);
        std::string folder = "before";
        std::vector<std::string> files{"kept"};
        std::int32_t count = c.count;
        if (c.overflow)
            EXPECT_THROW(fresh.ParseMultiFileName(folder, files, count), OverflowError) << c.name;
        else
            EXPECT_THROW(fresh.ParseMultiFileName(folder, files, count), InvalidArgumentError) << c.name;
        // The checks come before the first write, so after an exception the caller's folder, array
        // and count are still usable.
        EXPECT_EQ(folder, "before");
        EXPECT_THAT(files, ElementsAre("kept"));
        EXPECT_EQ(count, c.count);
    }
}

}  // namespace
}  // namespace tav
