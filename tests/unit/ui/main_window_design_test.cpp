/*
 * Checks the table that describes the main window against lists written out by hand. One test
 * compares the full set of controls and their kinds, the other the spoken names of a selection of
 * them. Both look a control up by its name and stop before using the result if it is absent, since
 * reading through the end iterator would be undefined.
 */
#include "ui/main_window_design.h"

#include "platform/portable/accessible_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tav {
namespace {

TEST(MainWindowDesign, EveryNamedControlIsInTheTableWithItsKind) {
    struct Case {
        std::string_view name;
        ControlKind kind;
    };
    using enum ControlKind;
    const std::vector<Case> cases{
        {control::List1, List},       {control::List2, List},          {control::Command1, Button},
        {control::Command2, Button},  {control::Command3, Button},     {control::Command4, Button},
        {control::Command5, Button},  {control::Command6, Button},     {control::Command7, Button},
        {control::Check1, CheckBox},  {control::Check2, CheckBox},     {control::txtApp, TextBox},
        {control::txtDelay, TextBox}, {control::txtCommands, TextBox}, {control::Label1, Label},
        {control::Label2, Label},     {control::Label3, Label},        {control::Label4, Label},
    };
    const auto& controls = mainWindowDesign().controls;
    // Equal sizes, together with finding each distinct name below, mean the table holds no control
    // that is not listed here. Adding a control to the window therefore needs a row above.
    ASSERT_EQ(controls.size(), cases.size());
    for (const Case& c : cases) {
        const auto found = std::ranges::find(controls, c.name, &ControlDesign::name);
        ASSERT_NE(found, controls.end()) << c.name;
        EXPECT_EQ(found->kind, c.kind) << c.name;
    }
}

// Captions name the buttons and check boxes; the rest get a name a screen reader can say.
TEST(MainWindowDesign, EveryInputAndListHasANameForScreenReaders) {
    // An empty string means no separate name is supplied. Command5 is a button and still needs
    // one, "Browse", unlike Command1.
    const std::vector<std::pair<std::string_view, std::string_view>> cases{
        {control::txtApp, "Application to Launch"},
        {control::txtDelay, "Delay"},
        {control::txtCommands, "Commands (comma separated)"},
        {control::List1, "Launch list"},
        {control::List2, "Log"},
        {control::Command5, "Browse"},
        {control::Command1, ""},
        {control::Check1, ""},
        {control::Label1, ""},
    };
    const WindowDesign& design = mainWindowDesign();
    for (const auto& [name, spoken] : cases) {
        const auto found = std::ranges::find(design.controls, name, &ControlDesign::name);
        ASSERT_NE(found, design.controls.end()) << name;
        EXPECT_EQ(accessibleNameOf(design, *found), spoken) << name;
    }
}

}  // namespace
}  // namespace tav
