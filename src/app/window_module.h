#pragma once

// The window of the Linux program is a module of its own, the Qt backend with it, so that the
// modes without a window (-auto, --check and the other switches) never load the toolkit.

namespace tav {
class PosixDesktop;
}

// Shows the window on these services until it is closed; the exit status. `programName` is the
// toolkit's only argument.
extern "C" int tavrolinRunWindow(char* programName, tav::PosixDesktop& desktop);

namespace tav {

using RunWindow = decltype(&tavrolinRunWindow);
inline constexpr const char* kRunWindowEntry = "tavrolinRunWindow";
inline constexpr const char* kWindowModuleFile = "libtavrolin-qt.so";

}  // namespace tav
