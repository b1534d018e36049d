#include "platform/win32/win32_desktop.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <array>

#include "platform/portable/path.h"
#include "platform/win32/command_line.h"
#include "platform/win32/console.h"
#include "platform/win32/input_round_trip.h"
#include "platform/win32/key_input.h"
#include "platform/win32/run_key.h"
#include "platform/win32/shell_check.h"
#include "platform/win32/system_error.h"
#include "platform/win32/tray_notification.h"

namespace tav::win32 {

namespace {

// The system hands input on at once; a marker that has not come by then is not waited for longer.
constexpr std::chrono::milliseconds kLongestInputRoundTrip{2000};

// ShellExecuteA's results up to 32 are its error codes.
constexpr std::intptr_t kLastShellError = 32;

// The running program's full path, through GetModuleFileNameA or GetModuleFileNameW.
template <typename Char, typename GetModuleFileName>
std::basic_string<Char> modulePath(GetModuleFileName getModuleFileName) {
    std::basic_string<Char> path(MAX_PATH, Char{});
    for (;;) {
        const DWORD length = getModuleFileName(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::int32_t shellOpenCode(std::intptr_t shellExecuteResult) {
    return shellExecuteResult > kLastShellError ? kShellOpenAccepted : static_cast<std::int32_t>(shellExecuteResult);
}

std::int32_t Win32Desktop::shellOpen(WindowHandle owner, const std::string& file, const std::string& workingFolder) {
    const HINSTANCE result = ShellExecuteA(reinterpret_cast<HWND>(owner), "OPEN", file.c_str(), "",
                                           workingFolder.empty() ? nullptr : workingFolder.c_str(), SW_SHOWNORMAL);
    return shellOpenCode(reinterpret_cast<std::intptr_t>(result));
}

std::int32_t Win32Desktop::checkShellOpen(const std::string& file) { return checkShellOpenOf(file); }

Status Win32Desktop::sendKeys(std::span<const KeyStroke> strokes) {
    std::vector<INPUT> inputs = inputsForStrokes(strokes);
    if (inputs.empty()) return Status::success();
    // SendInput returns once the events are in the system's input stream; the keys have been
    // handled only once the marker behind them has come through.
    InputRoundTrip roundTrip;
    inputs.push_back(InputRoundTrip::marker());
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) return lastErrorStatus();
    roundTrip.waitForMarker(kLongestInputRoundTrip);
    return Status::success();
}

std::string Win32Desktop::programFolder() const {
    return ParentFolder(modulePath<char>(GetModuleFileNameA), '\\');
}

Status Win32Desktop::setCurrentFolder(const std::string& folder) {
    if (!SetCurrentDirectoryA(folder.c_str())) return lastErrorStatus();
    return Status::success();
}

std::string Win32Desktop::commandLine() const { return argumentsAfterProgramName(GetCommandLineA()); }

void Win32Desktop::writeStandardError(std::string_view line) {
    writeToStandardHandle(STD_ERROR_HANDLE, std::string{line} + "\n");
}

std::string Win32Desktop::userDataFolder() const {
    std::array<char, MAX_PATH> appData{};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData.data()))) return {};
    return joinPath(appData.data(), "Tavrolin", '\\');
}

Status Win32Desktop::notifyUser(const std::string& title, const std::string& body) {
    return showTrayBalloon(title, body);
}

std::string Win32Desktop::startAtLoginPlace() const { return runKeyPlace(); }

Status Win32Desktop::setStartAtLogin(bool enabled) {
    if (!enabled) return deleteRunCommand();
    return setRunCommand(runCommandFor(modulePath<wchar_t>(GetModuleFileNameW)));
}

}  // namespace tav::win32
