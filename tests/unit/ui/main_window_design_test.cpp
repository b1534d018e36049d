#include "ui/main_window_design.h"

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
    ASSERT_EQ(controls.size(), cases.size());
    for (const Case& c : cases) {
        const auto found = std::ranges::find(controls, c.name, &ControlDesign::name);
        ASSERT_NE(found, controls.end()) << c.name;
        EXPECT_EQ(found->kind, c.kind) << c.name;
    }
}

}  // namespace
}  // namespace tav
