/*
 * Checks RestoreWindowPosition and SaveWindowPosition together with an EZ_CFG store. At start-up
 * the stored left and top are read as numbers and move the window; at the close its place goes
 * back into the store and from there into the file. Most cases use a fake window with a place the
 * test can set, files in memory and a locale with a chosen decimal mark, and compare the place or
 * the file's exact bytes. A run without a window keeps what was stored for an edge that did not
 * move it.
 */
#include "settings/window_position.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_window.h"
#include "fixed_locale.h"
#include "memory_file_system.h"
#include "platform/windowless/windowless_window.h"
#include "ui/main_window_design.h"

namespace tav {
namespace {

using test::FakeWindow;
using test::FixedLocale;
using test::MemoryFileSystem;
using test::TwipRect;
using test::VirtualClock;
using Op = MemoryFileSystem::Op;

const std::string kFile = "/opt/tavrolin/Tavrolin.cfg";
const NumberFormat kPeriod{".", ","};
const NumberFormat kComma{",", "."};
// Where the fake window stands before a move, so an edge still at this value was not moved.
constexpr TwipPoint kStartPlace{8220, 3810};

// One run of the program over the settings file: start-up reads the file with a fresh store and
// moves the window to its stored place; the close stores the place.
struct ProgramRun {
    explicit ProgramRun(NumberFormat format = kPeriod) { locale.format = format; }
    // Without bytes the file is not touched, so a test can put one there itself before the call.
    // ReadCFG must come first: the restore is given the store, not the file.
    void startWith(const std::optional<std::string>& bytes) {
        if (bytes) files.files[kFile] = *bytes;
        cfg.ReadCFG(kFile);
        RestoreWindowPosition(cfg, window, locale);
    }
    void close() { SaveWindowPosition(cfg, window, kFile, locale); }

    VirtualClock clock;
    FakeWindow window{clock};
    MemoryFileSystem files;
    FixedLocale locale;
    EZ_CFG cfg{files, locale};
};

// ProgramRun as a base gives each TEST_F a new run whose members it can name directly.
class WindowPositionTest : public ::testing::Test, protected ProgramRun {};

void expectPlace(const FakeWindow& window, TwipPoint expected, const std::string& name) {
    EXPECT_EQ(window.where.left, expected.left) << name;
    EXPECT_EQ(window.where.top, expected.top) << name;
}

TEST(WindowPositionRestore, MovesEachEdgeToItsStoredWholeNumberOrKeepsIt) {
    struct Case {
        std::string name;
        std::optional<std::string> file;
        NumberFormat format;
        TwipPoint place;
    };
    // A missing edge reads as 0 and moves the window, while a negative one or one outside 32 bits
    // leaves it. Halves go to the even number: 900.5 gives 900 and 901.5 gives 902. In the comma
    // locale "900,7" ends at the comma, but 900.7 is still read whole and gives 901. If the place
    // meets no screen, both edges go to 0, even the one that was in range.
    const std::vector<Case> cases{
        {"no file", std::nullopt, kPeriod, {0, 0}},
        {"both edges", "left=900\r\ntop=450\r\n", kPeriod, {900, 450}},
        {"names in any case", "LEFT=900\r\nTop=450\r\n", kPeriod, {900, 450}},
        {"zero moves", "left=0\r\ntop=0\r\n", kPeriod, {0, 0}},
        {"negative keeps the edge", "left=-300\r\ntop=600\r\n", kPeriod, {kStartPlace.left, 600}},
        {"both negative", "left=-1\r\ntop=-1\r\n", kPeriod, kStartPlace},
        {"half down to even", "left=900.5\r\ntop=901.5\r\n", kPeriod, {900, 902}},
        {"nearest", "left=900.7\r\ntop=900.2\r\n", kPeriod, {901, 900}},
        {"comma locale stops at the comma", "left=900,7\r\ntop=900.7\r\n", kComma, {900, 901}},
        {"only top", "top=900\r\n", kPeriod, {0, 900}},
        {"not a number", "left=abc\r\ntop=12abc\r\n", kPeriod, {0, 12}},
        {"outside 32 bits keeps the edge", "left=3000000000\r\ntop=1e300\r\n", kPeriod, kStartPlace},
        {"beyond the double range keeps the edge", "left=1e999\r\ntop=-1e999\r\n", kPeriod, kStartPlace},
        {"partly off the screen", "left=28000\r\ntop=15000\r\n", kPeriod, {28000, 15000}},
        {"beyond every screen", "left=300000\r\ntop=450\r\n", kPeriod, {0, 0}},
        {"below every screen", "left=900\r\ntop=300000\r\n", kPeriod, {0, 0}},
    };
    for (const Case& c : cases) {
        ProgramRun run{c.format};
        run.startWith(c.file);
        expectPlace(run.window, c.place, c.name);
    }
}

// Before its map an X11 window knows its frame only by asking the window manager, which took most
// of the load: a stored place of both edges is one move that needs no place of the window's own.
TEST_F(WindowPositionTest, BothEdgesStoredAreOneMoveWithoutReadingThePlaceFirst) {
    startWith("left=900\r\ntop=450\r\n");
    ASSERT_EQ(window.moves.size(), 1u);
    expectPlace(window, {900, 450}, "moved");
    EXPECT_EQ(window.placeReads, 1) << "only the check that the place meets a screen, after the move";
}

TEST_F(WindowPositionTest, APlaceOnASecondScreenIsKept) {
    // This screen starts at 1920 * 15 = 28800 twips and is 1280 * 15 = 19200 wide, so left=30000
    // falls on it.
    window.screens.push_back(TwipRect{1920 * 15, 0, 1280 * 15, 1024 * 15});
    startWith("left=30000\r\ntop=450\r\n");
    expectPlace(window, {30000, 450}, "right-hand screen");
}

TEST_F(WindowPositionTest, ARefusedMoveLeavesTheWindowWhereItWas) {
    window.refuseMoves = true;
    startWith("left=900\r\ntop=450\r\n");
    expectPlace(window, kStartPlace, "refused");
}

TEST_F(WindowPositionTest, RestoreChangesNeitherStoreNorFile) {
    startWith("// note\r\nleft=900\r\n");
    // The missing top is used as 0 but not added to the store.
    EXPECT_EQ(cfg.Entries().size(), 1u);
    EXPECT_EQ(files.files.at(kFile), "// note\r\nleft=900\r\n");
}

TEST(WindowPositionSave, StoresEachEdgeInTheFileInTwips) {
    struct Case {
        std::string name;
        std::optional<std::string> before;
        NumberFormat format;
        TwipPoint place;
        std::string after;
    };
    // An edge is stored unrounded, to seven digits, so 900.123456 becomes 900.1235; an edge below
    // zero becomes 0. Names already there keep their case and their place in the order, and a
    // missing one is added at the end.
    const std::vector<Case> cases{
        {"first close", std::nullopt, kPeriod, {8220, 3810}, "left=8220\r\ntop=3810\r\n"},
        {"negative edges as 0", std::nullopt, kPeriod, {-300, -15}, "left=0\r\ntop=0\r\n"},
        {"negative zero as 0", std::nullopt, kPeriod, {-0.0f, 0}, "left=0\r\ntop=0\r\n"},
        {"fraction", std::nullopt, kPeriod, {900.5f, 10}, "left=900.5\r\ntop=10\r\n"},
        {"fraction with a comma", std::nullopt, kComma, {900.5f, 10}, "left=900,5\r\ntop=10\r\n"},
        {"seven digits", std::nullopt, kPeriod, {900.123456f, 1}, "left=900.1235\r\ntop=1\r\n"},
        {"only top before", "top=900\r\n", kPeriod, {15, 30}, "top=30\r\nleft=15\r\n"},
        {"other entries kept in place", "// saved by hand\r\nother=keep me\r\nLeft=3000\r\nTOP=1500\r\nlast=1\r\n",
         kPeriod, {45, 60}, "other=keep me\r\nLeft=45\r\nTOP=60\r\nlast=1\r\n"},
    };
    for (const Case& c : cases) {
        ProgramRun run{c.format};
        run.startWith(c.before);
        // Set after the start, which may itself have moved the window.
        run.window.where = c.place;
        run.close();
        EXPECT_EQ(run.files.files[kFile], c.after) << c.name;
    }
}

TEST_F(WindowPositionTest, ANegativeStoredEdgeSavesTheEdgeThenCurrent) {
    // The restore leaves the left edge at 8220, as a negative number does not move it, and the
    // close stores that 8220 over the -300.
    startWith("left=-300\r\ntop=600\r\n");
    close();
    EXPECT_EQ(files.files.at(kFile), "left=8220\r\ntop=600\r\n");
}

// A Wayland window reads the origin as its place; storing it would open the next window there.
TEST_F(WindowPositionTest, AWindowThatCannotReadItsPlaceKeepsTheStoredOne) {
    startWith("other=1\r\nleft=3420\r\ntop=1890\r\n");
    window.knowsPlace = false;
    window.where = {0, 0};
    close();
    EXPECT_EQ(files.files.at(kFile), "other=1\r\nleft=3420\r\ntop=1890\r\n");
}

struct NoTermination : TerminationRequests {
    // Gives no request and returns at once, without letting the time pass.
    bool waitFor(std::chrono::microseconds) override { return false; }
};

// The window stores a frame's edges; a window-less run (-auto) has no frame. An edge its stored
// place did not set is the design place's, the client area's, and what is stored for it stays, so
// the next window opens where the window itself would have put it.
TEST(WindowPositionWithoutAWindow, WritesBackEachEdgeAsTheStoredPlaceSetIt) {
    struct Case {
        std::optional<std::string> before;
        std::string after;
    };
    // -300 and -1 set no edge, so they come back as they were. "12abc" stays as text and is not
    // replaced by the 12 read from it. A name the file lacks is added with 0, left before top.
    const std::vector<Case> cases{
        {"left=-300\r\ntop=-1\r\n", "left=-300\r\ntop=-1\r\n"},
        {"left=-300\r\ntop=900\r\n", "left=-300\r\ntop=900\r\n"},
        {"top=-1\r\nleft=4500\r\n", "top=-1\r\nleft=4500\r\n"},
        {"left=8220\r\ntop=3810\r\n", "left=8220\r\ntop=3810\r\n"},
        // What the program cannot read as a number stays as it was written.
        {"left=abc\r\ntop=900\r\n", "left=abc\r\ntop=900\r\n"},
        {"top=12abc\r\n", "top=12abc\r\nleft=0\r\n"},
        {"left=3000000000\r\ntop=1e999\r\n", "left=3000000000\r\ntop=1e999\r\n"},
        {std::nullopt, "left=0\r\ntop=0\r\n"},
    };
    for (const Case& c : cases) {
        MemoryFileSystem files;
        FixedLocale locale;
        locale.format = kPeriod;
        if (c.before) files.files[kFile] = *c.before;
        EZ_CFG cfg{files, locale};
        cfg.ReadCFG(kFile);
        NoTermination termination;
        WindowlessWindow window{mainWindowDesign(), termination, {}};
        RestoreWindowPosition(cfg, window, locale);
        SaveWindowPosition(cfg, window, kFile, locale);
        EXPECT_EQ(files.files.at(kFile), c.after) << c.before.value_or("no settings file");
    }
}

TEST_F(WindowPositionTest, APlaceSavedAtCloseIsRestoredAtTheNextStart) {
    startWith(std::nullopt);
    window.moveTo({4500, 2250});
    close();

    VirtualClock nextClock;
    FakeWindow next{nextClock};
    // A new store over the same files: the place can come only through what the close wrote.
    EZ_CFG nextCfg{files, locale};
    nextCfg.ReadCFG(kFile);
    RestoreWindowPosition(nextCfg, next, locale);
    expectPlace(next, {4500, 2250}, "next start");
}

TEST_F(WindowPositionTest, AnUnreadableFileIsLeftUntouchedAtTheClose) {
    files.files[kFile] = "other=keep me\r\nleft=900\r\n";
    files.fail(Op::Read, kFile, "Permission denied");
    // No bytes are given, so the file set above stays; its read fails, and the empty store gives 0
    // for both edges.
    startWith(std::nullopt);
    expectPlace(window, {0, 0}, "nothing read");
    close();
    EXPECT_EQ(files.files.at(kFile), "other=keep me\r\nleft=900\r\n");
}

TEST_F(WindowPositionTest, AFailedWriteAtTheCloseKeepsTheOldFile) {
    startWith("left=900\r\ntop=450\r\n");
    window.moveTo({15, 15});
    // Only the replacing of the file fails, so the place from before this run's move is what the
    // next start will find.
    files.fail(Op::Replace, kFile, "No space left on device");
    close();
    EXPECT_EQ(files.files.at(kFile), "left=900\r\ntop=450\r\n");
}

}  // namespace
}  // namespace tav
