/*
 * Checks how an entry such as "v,600|TAB,ENTER" is taken apart into path, delay field and command
 * pieces, and how two builders put an entry together from what was typed. The parts are views into
 * the entry's text, so the text must outlive them. The builders get the same inputs and number
 * format but differ in what they trim and in when they write the delay.
 */
#include "launch/launch_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tav {
namespace {

using Pieces = std::vector<std::string>;

// Pieces are found while iterating, so they are walked once and copied into strings to compare
// with the expected list.
Pieces piecesOf(const CommandPieces& pieces) { return {pieces.begin(), pieces.end()}; }

TEST(TakeEntryApart, YieldsPathDelayFieldCommandPartAndPieces) {
    struct Case {
        std::string entry;
        // The number of pieces between the "|" signs: 0 for an empty entry, 1 without a bar and 2
        // for "|" alone.
        std::size_t barPieces;
        // An absent part is nullopt and a part that is there but empty is "": "|ENTER" has no
        // path, ",600|ENTER" has an empty one.
        std::optional<std::string> path, delayField, commandPart;
        Pieces commandPieces;
    };
    // The path is trimmed, while the delay field and the commands keep their spaces. The delay
    // field ends at the next comma, so "viewer,1,000" gives "1". With three bar pieces there is no
    // command part at all. An empty command part gives no pieces, but ",A,,B," gives five, the
    // empty ones included.
    const std::vector<Case> cases{
        {"C:\\Tools\\viewer.exe,600|TAB,ENTER", 2, "C:\\Tools\\viewer.exe", "600", "TAB,ENTER", {"TAB", "ENTER"}},
        {"C:\\Tools\\viewer.exe", 1, "C:\\Tools\\viewer.exe", std::nullopt, std::nullopt, {}},
        {"C:\\Tools\\viewer.exe,600", 1, "C:\\Tools\\viewer.exe", "600", std::nullopt, {}},
        {"C:\\Tools\\viewer.exe,600|ENTER|TAB", 3, "C:\\Tools\\viewer.exe", "600", std::nullopt, {}},
        {"C:\\Tools\\viewer.exe|ENTER", 2, "C:\\Tools\\viewer.exe", std::nullopt, "ENTER", {"ENTER"}},
        {"C:\\My,Files\\viewer.exe", 1, "C:\\My", "Files\\viewer.exe", std::nullopt, {}},
        {"viewer,1,000|ENTER", 2, "viewer", "1", "ENTER", {"ENTER"}},
        {"C:\\Tools\\viewer.exe,600|", 2, "C:\\Tools\\viewer.exe", "600", "", {}},
        {"v,600|,A,,B,", 2, "v", "600", ",A,,B,", {"", "A", "", "B", ""}},
        {"  v  , 600 | TAB , ENTER ", 2, "v", " 600 ", " TAB , ENTER ", {" TAB ", " ENTER "}},
        {",600|ENTER", 2, "", "600", "ENTER", {"ENTER"}},
        {"   ", 1, "", std::nullopt, std::nullopt, {}},
        {"", 0, std::nullopt, std::nullopt, std::nullopt, {}},
        {"|ENTER", 2, std::nullopt, std::nullopt, "ENTER", {"ENTER"}},
        {"|", 2, std::nullopt, std::nullopt, "", {}},
    };
    for (const Case& c : cases) {
        const EntryParts parts = takeEntryApart(c.entry);
        EXPECT_EQ(parts.barPieces, c.barPieces) << c.entry;
        EXPECT_EQ(parts.path, c.path) << c.entry;
        EXPECT_EQ(parts.delayField, c.delayField) << c.entry;
        EXPECT_EQ(parts.commandPart, c.commandPart) << c.entry;
        EXPECT_EQ(piecesOf(parts.commandPieces), c.commandPieces) << c.entry;
    }
}

// An entry of a hundred million commas once became a hundred million texts: the parts are found
// in the entry itself, and each piece only as it is reached.
TEST(TakeEntryApart, FindsThePartsInTheEntryAndEachPieceAsItIsReached) {
    // Offsets in this text: two spaces, the path from 2 to 10, a space at 11, the comma at 12, the
    // delay at 13, the bar at 14 and the commands from 15.
    const std::string entry = "  /bin/true ,0|" + std::string(1'000'000, ',') + "TAB";
    const EntryParts parts = takeEntryApart(entry);
    EXPECT_EQ(parts.path->data(), entry.data() + 2);
    EXPECT_EQ(parts.delayField->data(), entry.data() + 13);
    EXPECT_EQ(parts.commandPart->data(), entry.data() + 15);
    std::size_t count = 0;
    for (const std::string_view piece : parts.commandPieces) {
        EXPECT_GE(piece.data(), parts.commandPart->data());
        ++count;
    }
    // A million commas separate a million empty pieces and the TAB after them.
    EXPECT_EQ(count, 1'000'001u);
}

TEST(EntryBuilders, AddCopiesAsTypedAndComposeEntryTrims) {
    struct Case {
        EntryInputs inputs;
        std::string added;
        // Set only when there are commands that need the delay: "abc" with no commands is not
        // reported.
        bool invalidDelay;
        std::string composed;
        NumberFormat format = {};
    };
    const std::string app = "C:\\Tools\\viewer.exe";
    const NumberFormat comma{",", "."};
    // Both builders trim the application. The added entry leaves the delay out when there are no
    // commands, where ComposeEntry still writes ",600". A delay that is no number leaves just the
    // application in both. Commands of spaces alone count as none.
    const std::vector<Case> cases{
        {{app, "600", ""}, app, false, app + ",600"},
        {{app, "600", "   "}, app, false, app + ",600"},
        {{app, "600", "TAB,ENTER"}, app + ",600|TAB,ENTER", false, app + ",600|TAB,ENTER"},
        {{app, "600", "TAB, ENTER "}, app + ",600|TAB, ENTER ", false, app + ",600|TAB, ENTER"},
        {{app, " 600 ", "ENTER"}, app + ", 600 |ENTER", false, app + ",600|ENTER"},
        {{"  " + app + "  ", "600", "ENTER"}, app + ",600|ENTER", false, app + ",600|ENTER"},
        {{app, "abc", "ENTER"}, app, true, app},
        {{app, "", "ENTER"}, app, true, app},
        {{app, "abc", ""}, app, false, app},
        {{app, "-5", "ENTER"}, app + ",-5|ENTER", false, app + ",-5|ENTER"},
        {{app, "1.5", "ENTER"}, app + ",1.5|ENTER", false, app + ",1.5|ENTER"},
        {{app, "1e3", "ENTER"}, app + ",1e3|ENTER", false, app + ",1e3|ENTER"},
        {{"", "600", "ENTER"}, ",600|ENTER", false, ",600|ENTER"},
        {{"   ", "600", ""}, "", false, ",600"},
        {{"", "600", ""}, "", false, ",600"},
        {{"", "abc", "ENTER"}, "", true, ""},
        // The delay is tested in the user's locale.
        {{app, "1,5", "ENTER"}, app + ",1,5|ENTER", false, app + ",1,5|ENTER", comma},
        {{app, "1.000", "ENTER"}, app + ",1.000|ENTER", false, app + ",1.000|ENTER", comma},
        {{app, "1;5", "ENTER"}, app, true, app, comma},
    };
    for (const Case& c : cases) {
        // Names all three inputs, as several cases share the same application.
        const std::string label = c.inputs.app + " / " + c.inputs.delay + " / " + c.inputs.commands;
        const AddedEntry added = buildAddedEntry(c.inputs, c.format);
        EXPECT_EQ(added.entry, c.added) << label;
        EXPECT_EQ(added.invalidDelay, c.invalidDelay) << label;
        EXPECT_EQ(ComposeEntry(c.inputs, c.format), c.composed) << label;
    }
}

}  // namespace
}  // namespace tav
