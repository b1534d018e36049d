#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/toolkit.h"

namespace tav {

// The settings and results of a file dialog, field for field the OPENFILENAME record's.
// A text field that is std::nullopt is null: the dialog applies its own default.
struct OpenFileName {
    std::uint32_t lStructSize = 76;
    WindowHandle hwndOwner = 0;
    std::optional<std::string> lpstrFilter;  // description NUL pattern NUL ... NUL NUL
    std::optional<std::string> lpstrCustomFilter;
    std::uint32_t nMaxCustFilter = 0;
    std::uint32_t nFilterIndex = 1;
    std::string lpstrFile;  // a buffer of nMaxFile characters
    std::uint32_t nMaxFile = 0;
    std::string lpstrFileTitle;
    std::uint32_t nMaxFileTitle = 0;
    std::optional<std::string> lpstrInitialDir;
    std::optional<std::string> lpstrTitle;
    std::uint32_t Flags = 0;
    std::uint16_t nFileOffset = 0;
    std::uint16_t nFileExtension = 0;
    std::optional<std::string> lpstrDefExt;
    std::intptr_t lCustData = 0;
    std::optional<std::string> lpTemplateName;
};

// The dialog flag bits that the program interprets. commdlg.h defines the same names as macros
// of the same values, so a Windows source that includes it first keeps those.
#ifndef OFN_ALLOWMULTISELECT
inline constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x2;
inline constexpr std::uint32_t OFN_ALLOWMULTISELECT = 0x200;
inline constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x1000;
inline constexpr std::uint32_t OFN_EXPLORER = 0x80000;
#endif

enum class FileDialogKind { Open, Save };

}  // namespace tav
