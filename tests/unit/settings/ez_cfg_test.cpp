/*
 * Checks EZ_CFG, a store of name=value entries, over a file system in memory and a locale the
 * tests set. ReadCFG replaces the entries with those of a file, AddToCFG changes or appends one,
 * GetValue looks one up as text or as a number, and WriteCFG writes the store back. Values are
 * held escaped, in the store as in the file, and the look-up turns them back. A failed read blocks
 * later writes to the same path until a read of it succeeds or finds no file, so the order of
 * calls counts.
 */
#include "settings/ez_cfg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixed_locale.h"
#include "memory_file_system.h"

namespace tav {

// In tav itself and not in the unnamed namespace, so that gmock's matchers find it by
// argument-dependent lookup. It compares exactly, so a change of case in a stored name shows.
bool operator==(const CfgEntry& a, const CfgEntry& b) { return a.Name == b.Name && a.Value == b.Value; }
void PrintTo(const CfgEntry& entry, std::ostream* out) { *out << "{" << entry.Name << "=" << entry.Value << "}"; }

namespace {

using test::FixedLocale;
using test::MemoryFileSystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Op = MemoryFileSystem::Op;

const std::string kFile = "/opt/tavrolin/Tavrolin.cfg";
// The yen sign as its two UTF-8 bytes; in a stored value it starts an escape, with n for CR LF and
// e for an equals sign.
const std::string kYen = "\xC2\xA5";

class EzCfgTest : public ::testing::Test {
protected:
    std::int32_t readFile(const std::string& bytes) {
        files.files[kFile] = bytes;
        return cfg.ReadCFG(kFile);
    }
    std::string written() { return files.files.at(kFile); }

    MemoryFileSystem files;
    FixedLocale locale;
    EZ_CFG cfg{files, locale};
};

TEST_F(EzCfgTest, ReadTakesEachLineByTheLineRules) {
    struct Case {
        std::string line;
        std::vector<CfgEntry> entries;
    };
    // A line needs exactly one equals sign and, once trimmed, a value; the name may be empty. The
    // comment mark counts only as the very first characters, so a space before it makes "// left"
    // a name.
    const std::vector<Case> cases{
        {"left=900", {{"left", "900"}}},
        {"  Left  =  900  ", {{"Left", "900"}}},
        {"//left=5", {}},
        {" // left=5", {{"// left", "5"}}},
        {"/left=5", {{"/left", "5"}}},
        {"left=", {}},
        {"left=   ", {}},
        {"=5", {{"", "5"}}},
        {"a=b=c", {}},
        {"left", {}},
        {"", {}},
        {"\tleft\t=\t5\t", {{"\tleft\t", "\t5\t"}}},
        {"k=a" + kYen + "eb", {{"k", "a" + kYen + "eb"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readFile(c.line + "\r\n"), static_cast<std::int32_t>(c.entries.size())) << c.line;
        EXPECT_THAT(cfg.Entries(), ElementsAreArray(c.entries)) << c.line;
        EXPECT_EQ(cfg.EntryCount(), static_cast<std::int32_t>(c.entries.size())) << c.line;
    }
}

TEST_F(EzCfgTest, ReadEndsLinesAtCrLfLoneCrAndLoneLf) {
    const std::vector<std::string> files{"a=1\r\nb=2\r\n", "a=1\nb=2\n", "a=1\rb=2\r", "a=1\r\n\nb=2", "a=1\n\rb=2"};
    for (const std::string& bytes : files) {
        EXPECT_EQ(readFile(bytes), 2);
        EXPECT_THAT(cfg.Entries(), ElementsAre(CfgEntry{"a", "1"}, CfgEntry{"b", "2"})) << bytes;
    }
}

TEST_F(EzCfgTest, ReadReplacesWhatTheStoreHeld) {
    cfg.AddToCFG("added", "1");
    readFile("left=2\r\n");
    EXPECT_THAT(cfg.Entries(), ElementsAre(CfgEntry{"left", "2"}));
    // A missing file also empties the store, so values of an earlier read do not live on.
    files.files.erase(kFile);
    EXPECT_EQ(cfg.ReadCFG(kFile), 0);
    EXPECT_THAT(cfg.Entries(), IsEmpty());
}

TEST_F(EzCfgTest, AMissingFileGivesAnEmptyInitialisedStore) {
    EXPECT_FALSE(cfg.Initialized());
    EXPECT_EQ(cfg.ReadCFG(kFile), 0);
    EXPECT_TRUE(cfg.Initialized());
    EXPECT_EQ(cfg.GetValue("left", true), "0");
    EXPECT_EQ(cfg.GetValue("left", false), "");
}

TEST_F(EzCfgTest, LookUpFindsTheFirstNameEqualInLowerCaseWithoutTrimming) {
    readFile("left=1\r\nLEFT=2\r\n=empty name\r\n");
    struct Case {
        std::string name, value;
    };
    // Only case is ignored: " left" finds nothing, since the look-up does not trim the name as
    // AddToCFG does, and "" finds the entry whose name is empty.
    const std::vector<Case> cases{
        {"left", "1"}, {"LEFT", "1"}, {"Left", "1"}, {" left", ""}, {"left ", ""}, {"", "empty name"}, {"lef", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(cfg.GetValue(c.name, false), c.value) << "'" << c.name << "'";
}

TEST_F(EzCfgTest, AddUpdatesTheFirstMatchInPlaceKeepingItsNameOrAppends) {
    readFile("left=1\r\nLEFT=2\r\n");
    EXPECT_TRUE(cfg.AddToCFG("Left", "3"));
    // The name is trimmed before it is stored, so "TOP" on the next line finds this entry and
    // changes its value in place.
    EXPECT_TRUE(cfg.AddToCFG(" top ", " 900 "));
    EXPECT_TRUE(cfg.AddToCFG("TOP", "901"));
    EXPECT_THAT(cfg.Entries(), ElementsAre(CfgEntry{"left", "3"}, CfgEntry{"LEFT", "2"}, CfgEntry{"top", "901"}));
    EXPECT_TRUE(cfg.WriteCFG(kFile));
    EXPECT_EQ(written(), "left=3\r\nLEFT=2\r\ntop=901\r\n");
}

TEST_F(EzCfgTest, AddRefusesAnEmptyNameAndChangesNothing) {
    // The store holds an entry with an empty name, which a search for the trimmed name would find;
    // it must keep its 5.
    readFile("=5\r\n");
    for (const std::string name : {"", "   "}) {
        EXPECT_FALSE(cfg.AddToCFG(name, "7")) << "'" << name << "'";
        EXPECT_THAT(cfg.Entries(), ElementsAre(CfgEntry{"", "5"}));
    }
}

TEST_F(EzCfgTest, AddInitialisesTheStoreFirst) {
    EXPECT_TRUE(cfg.AddToCFG("left", "1"));
    EXPECT_TRUE(cfg.Initialized());
    EXPECT_THAT(cfg.Entries(), ElementsAre(CfgEntry{"left", "1"}));
}

TEST_F(EzCfgTest, InitEmptiesTheEntriesAndKeepsTheCount) {
    readFile("a=1\r\nb=2\r\n");
    cfg.InitCFG();
    EXPECT_THAT(cfg.Entries(), IsEmpty());
    // The count is still the 2 of the read, so after InitCFG it is not the size of Entries().
    EXPECT_EQ(cfg.EntryCount(), 2);
}

TEST_F(EzCfgTest, ValuesAreEscapedInStoreAndFileAndUnescapedByTheLookUp) {
    struct Case {
        std::string given, stored, returned;
    };
    // Only the pair CR LF is escaped, not either alone. A yen sign is not escaped itself, so a
    // given yen sign and n come back as CR LF; with a capital N they stay as they are.
    const std::vector<Case> cases{
        {"a=b\r\nc", "a" + kYen + "eb" + kYen + "nc", "a=b\r\nc"},
        {"plain", "plain", "plain"},
        {"  padded  ", "padded", "padded"},
        {"   ", "", ""},
        {"\r\n=\r\n", kYen + "n" + kYen + "e" + kYen + "n", "\r\n=\r\n"},
        {kYen, kYen, kYen},
        {"x" + kYen + "ny" + kYen + "ez", "x" + kYen + "ny" + kYen + "ez", "x\r\ny=z"},
        {kYen + "N" + kYen + "E", kYen + "N" + kYen + "E", kYen + "N" + kYen + "E"},
        {"a\rb\nc", "a\rb\nc", "a\rb\nc"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(cfg.AddToCFG("k", c.given));
        // The first round appends k and later rounds update it, so back() is this entry each time.
        EXPECT_EQ(cfg.Entries().back().Value, c.stored) << c.given;
        EXPECT_EQ(cfg.GetValue("k", false), c.returned) << c.given;
    }
}

TEST_F(EzCfgTest, WriteAndReadBringBackEveryEntryWithAName) {
    cfg.AddToCFG("left", "8220");
    cfg.AddToCFG("k", "a=b\r\nc");
    cfg.AddToCFG("Path", "C:\\Program Files\\x.exe");
    cfg.AddToCFG("note", "   ");
    EXPECT_TRUE(cfg.WriteCFG(kFile));
    EXPECT_EQ(written(), "left=8220\r\nk=a" + kYen + "eb" + kYen + "nc\r\nPath=C:\\Program Files\\x.exe\r\nnote=\r\n");

    EZ_CFG again{files, locale};
    // note has an empty value, and a line without a value is skipped on reading, so three of the
    // four entries return; the text look-up below gives "" for it all the same.
    EXPECT_EQ(again.ReadCFG(kFile), 3);
    EXPECT_THAT(again.Entries(), ElementsAreArray(std::vector<CfgEntry>{cfg.Entries().begin(), cfg.Entries().end() - 1}));
    EXPECT_EQ(again.GetValue("k", false), "a=b\r\nc");
    EXPECT_EQ(again.GetValue("note", false), "");
}

TEST_F(EzCfgTest, WriteDropsCommentsAndEmptyNamesAndWhatReadSkipped) {
    readFile("// saved by hand\r\n=5\r\nother=keep me\r\nbroken\r\nleft=3000\r\n");
    EXPECT_TRUE(cfg.WriteCFG(kFile));
    // The entry =5 was read into the store but has no name, so it is left out here.
    EXPECT_EQ(written(), "other=keep me\r\nleft=3000\r\n");
}

TEST_F(EzCfgTest, LoneCrAndLoneLfInAValueEndTheLineWhenReadBack) {
    struct Case {
        std::string value;
        std::vector<CfgEntry> readBack;
    };
    // The first value is written as k=a, CR, b, yen sign, ec. On reading, the CR ends the line
    // after k=a, and the rest has no equals sign, as that was escaped, so it is skipped.
    const std::vector<Case> cases{
        {"a\rb=c", {{"k", "a"}}},
        {"a\rx" + kYen + "ec", {{"k", "a"}}},
        {"a\nb", {{"k", "a"}}},
    };
    for (const Case& c : cases) {
        EZ_CFG store{files, locale};
        store.AddToCFG("k", c.value);
        EXPECT_TRUE(store.WriteCFG(kFile));
        EXPECT_EQ(written(), "k=" + store.Entries()[0].Value + "\r\n") << "written unchanged";
        store.ReadCFG(kFile);
        EXPECT_THAT(store.Entries(), ElementsAreArray(c.readBack)) << c.value;
    }
}

TEST_F(EzCfgTest, ANameWithAnEqualsSignOrCommentStartIsWrittenButNotReadBack) {
    cfg.AddToCFG("a=b", "1");
    cfg.AddToCFG("//c", "2");
    cfg.AddToCFG("d", "3");
    EXPECT_TRUE(cfg.WriteCFG(kFile));
    // Names are not escaped: a=b=1 has two equals signs and //c=2 starts as a comment, so reading
    // skips both.
    EXPECT_EQ(written(), "a=b=1\r\n//c=2\r\nd=3\r\n");
    EXPECT_EQ(cfg.ReadCFG(kFile), 1);
    EXPECT_THAT(cfg.Entries(), ElementsAre(CfgEntry{"d", "3"}));
}

TEST_F(EzCfgTest, WritingAStoreWithoutNamedEntriesLeavesAnEmptyFile) {
    EXPECT_TRUE(cfg.WriteCFG(kFile));
    EXPECT_EQ(written(), "");
    readFile("=5\r\n=6\r\n");
    EXPECT_TRUE(cfg.WriteCFG(kFile));
    EXPECT_EQ(written(), "");
}

TEST_F(EzCfgTest, AFailedWriteLeavesThePreviousFileWhole) {
    readFile("left=1\r\ntop=2\r\n");
    cfg.AddToCFG("left", "99");
    // The failure comes at the step that puts the new file in place of the old; the store keeps
    // the 99 even so.
    files.fail(Op::Replace, kFile, "No space left on device");
    EXPECT_FALSE(cfg.WriteCFG(kFile));
    EXPECT_EQ(written(), "left=1\r\ntop=2\r\n");
    EXPECT_THAT(cfg.Entries(), ElementsAre(CfgEntry{"left", "99"}, CfgEntry{"top", "2"}));
}

TEST_F(EzCfgTest, AFolderInTheFilesPlaceReadsAsAbsentAndFailsTheWrite) {
    files.folders.insert(kFile);
    EXPECT_EQ(cfg.ReadCFG(kFile), 0);
    cfg.AddToCFG("left", "1");
    EXPECT_FALSE(cfg.WriteCFG(kFile));
    EXPECT_FALSE(files.files.contains(kFile));
}

TEST_F(EzCfgTest, AFileThatCouldNotBeReadIsNeverWritten) {
    files.files[kFile] = "left=1\r\nother=keep me\r\n";
    files.fail(Op::Read, kFile, "Permission denied");
    // The store is now empty though the file is not; writing it would lose other=keep me.
    EXPECT_EQ(cfg.ReadCFG(kFile), 0);
    EXPECT_TRUE(cfg.Initialized());
    cfg.AddToCFG("left", "2");
    EXPECT_FALSE(cfg.WriteCFG(kFile));
    EXPECT_EQ(written(), "left=1\r\nother=keep me\r\n");

    const std::string otherFile = "/tmp/other.cfg";
    EXPECT_TRUE(cfg.WriteCFG(otherFile)) << "only the unread file is refused";
    EXPECT_EQ(files.files.at(otherFile), "left=2\r\n");

    files.failures.clear();
    // The good read takes both entries from the file again, and the 2 held only in memory is gone.
    EXPECT_EQ(cfg.ReadCFG(kFile), 2);
    cfg.AddToCFG("left", "3");
    EXPECT_TRUE(cfg.WriteCFG(kFile)) << "a later good read allows the write again";
    EXPECT_EQ(written(), "left=3\r\nother=keep me\r\n");
}

TEST_F(EzCfgTest, AFileThatVanishedAfterAFailedReadMayBeWrittenOnceReadAgain) {
    files.files[kFile] = "left=1\r\n";
    files.fail(Op::Read, kFile, "Input/output error");
    cfg.ReadCFG(kFile);
    files.files.erase(kFile);
    // This read finds no file, which is not a failure, and so lifts the block the failed read set.
    cfg.ReadCFG(kFile);
    cfg.AddToCFG("left", "2");
    EXPECT_TRUE(cfg.WriteCFG(kFile));
    EXPECT_EQ(written(), "left=2\r\n");
}

TEST_F(EzCfgTest, NumericModeGivesTheTextFormOfTheLeadingNumber) {
    struct Case {
        std::string stored, period, comma;
    };
    // Spaces, tabs and LF inside the number are passed over. The stored text is read with a period
    // in both locales, so "1,5" gives 1 even where the comma is the decimal mark; the locale
    // shapes only the result, rounded to 15 digits in the last case.
    const std::vector<Case> cases{
        {"900", "900", "900"},
        {"12abc", "12", "12"},
        {" 1 2 ", "12", "12"},
        {"1\t2\n3", "123", "123"},
        {"abc", "0", "0"},
        {"", "0", "0"},
        {"1,5", "1", "1"},
        {"1.5", "1.5", "1,5"},
        {"-2.50", "-2.5", "-2,5"},
        {"12" + kYen + "n", "12", "12"},
        {"&HFF", "255", "255"},
        {"&O17", "15", "15"},
        {"1.5E3", "1500", "1500"},
        {"123456789.123456789", "123456789.123457", "123456789,123457"},
    };
    for (const Case& c : cases) {
        cfg.AddToCFG("n", c.stored);
        locale.format = {".", ","};
        EXPECT_EQ(cfg.GetValue("N", true), c.period) << "'" << c.stored << "'";
        locale.format = {",", "."};
        EXPECT_EQ(cfg.GetValue("N", true), c.comma) << "'" << c.stored << "'";
    }
    EXPECT_EQ(cfg.GetValue("missing", true), "0");
}

}  // namespace
}  // namespace tav
