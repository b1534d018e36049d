#pragma once

#include <string_view>

#include "platform/toolkit.h"

namespace tav {

// The main window's controls by name, so that a misspelt name fails to build instead of throwing.
namespace control {
inline constexpr std::string_view List1 = "List1";
inline constexpr std::string_view List2 = "List2";
inline constexpr std::string_view Command1 = "Command1";
inline constexpr std::string_view Command2 = "Command2";
inline constexpr std::string_view Command3 = "Command3";
inline constexpr std::string_view Command4 = "Command4";
inline constexpr std::string_view Command5 = "Command5";
inline constexpr std::string_view Command6 = "Command6";
inline constexpr std::string_view Command7 = "Command7";
inline constexpr std::string_view Check1 = "Check1";
inline constexpr std::string_view Check2 = "Check2";
inline constexpr std::string_view txtApp = "txtApp";
inline constexpr std::string_view txtDelay = "txtDelay";
inline constexpr std::string_view txtCommands = "txtCommands";
inline constexpr std::string_view Label1 = "Label1";
inline constexpr std::string_view Label2 = "Label2";
inline constexpr std::string_view Label3 = "Label3";
inline constexpr std::string_view Label4 = "Label4";
}  // namespace control

// The main window: caption, size, design place and every control, as data for each backend.
const WindowDesign& mainWindowDesign();

}  // namespace tav
