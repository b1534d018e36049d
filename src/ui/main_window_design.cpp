/*
 * Describes the main window as constant tables, an array of control rows and a window record that
 * takes it in, handed out through one function. A row's position in the array is also its tab
 * index, 0 to 17, so moving or inserting a row means renumbering those after it. The array's size
 * is fixed: an extra row fails to build, but a missing one leaves an empty control at the end.
 */
#include "ui/main_window_design.h"

#include <array>

namespace tav {
namespace {

using enum ControlKind;

// In tab order; places and sizes in twips from the client area's top-left corner. Every input and
// list has a name for screen readers: its own, or its label's.
constexpr std::array<ControlDesign, 18> kControls{{
    {control::List1, List, "", 0, 0, 10395, 3570, 0, 0, false, false, "Launch list", {}, true},
    {control::Command1, Button, "Launch All", 10620, 105, 1560, 495, 1},
    {control::Command2, Button, "Launch Selected", 10620, 675, 1560, 495, 2},
    {control::List2, List, "", 0, 4620, 10380, 3570, 3, 0, false, true, "Log"},
    {control::Command3, Button, "Clear Log Window", 10620, 7605, 1560, 495, 4},
    {control::Check1, CheckBox, "No Commands", 10635, 1260, 1515, 255, 5, 0, false},
    {control::Command4, Button, "Save Launcher List", 10620, 3165, 1560, 390, 6},
    {control::txtApp, TextBox, "", 30, 4065, 4275, 345, 7, 0, false, false, {}, control::Label1},
    {control::txtCommands, TextBox, "", 5490, 4065, 3720, 345, 8, 0, false, false, {}, control::Label3},
    {control::txtDelay, TextBox, "600", 4800, 4065, 600, 345, 9, 5, false, false, {}, control::Label2},
    {control::Command5, Button, "...", 4335, 4065, 375, 345, 10, 0, false, false, "Browse"},
    {control::Label1, Label, "Application to Launch", 45, 3840, 4155, 255, 11},
    {control::Label2, Label, "Delay", 4815, 3840, 450, 255, 12},
    {control::Label3, Label, "Commands (comma separated)", 5505, 3840, 2250, 255, 13},
    {control::Command6, Button, "Test", 9225, 4065, 585, 345, 14},
    {control::Check2, CheckBox, "Exit After Launch", 10635, 1560, 1560, 450, 15, 0, true},
    {control::Command7, Button, "Add", 9840, 4065, 585, 345, 16},
    {control::Label4, Label, "Double-Click to Delete Item", 8430, 3585, 1965, 225, 17},
}};

// In twips, 15 to a pixel at 96 dpi, the client area is 823 by 547 pixels. The buttons on the
// right end at 10620 + 1560 = 12180 and the log at 4620 + 3570 = 8190, just inside it.
constexpr WindowDesign kMainWindow{
    .caption = "Quellmar Tavrolin",
    .appTitle = "Tavrolin",
    .clientWidth = 12345,
    .clientHeight = 8205,
    .designLeft = 8220,
    .designTop = 3810,
    .controls = kControls,
};

}  // namespace

// The reference stays valid for the whole run.
const WindowDesign& mainWindowDesign() { return kMainWindow; }

}  // namespace tav
