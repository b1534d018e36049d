#include "platform/win32/win32_desktop.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <array>

#include "platform/portable/path.h"
#include "platform/win32/com_apartment.h"
#include "platform/win32/command_line.h"
#include "platform/win32/console.h"
#include "platform/win32/input_round_trip.h"
#include "platform/win32/key_input.h"
#include "platform/win32/program_path.h"
#include "platform/win32/run_key.h"
#include "platform/win32/shell_check.h"
#include "platform/win32/system_error.h"
#include "platform/win32/balloon_process.h"
#include "platform/win32/wide_text.h"

namespace tav::win32 {

namespace {

// The system hands input on at once; a marker that has not come by then is not waited for longer.
constexpr std::chrono::milliseconds kLongestInputRoundTrip{2000};

// ShellExecuteA's results up to 32 are its error codes.
constexpr std::intptr_t kLastShellError = 32;

}  // namespace

std::int32_t shellOpenCode(std::intptr_t shellExecuteResult) {
    return shellExecuteResult > kLastShellError ? kShellOpenAccepted : static_cast<std::int32_t>(shellExecuteResult);
}

// As ShellExecuteA, keeping the process started so that its windows can be told from others'.
ShellOpened Win32Desktop::shellOpen(WindowHandle owner, const std::string& file, const std::string& workingFolder) {
    enterComApartment();
    SHELLEXECUTEINFOA request{};
    request.cbSize = sizeof request;
    // As ShellExecuteA: a refusal is told by its code, never in a dialog of the shell's.
    request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    request.hwnd = reinterpret_cast<HWND>(owner);
    request.lpVerb = "OPEN";
    request.lpFile = file.c_str();
    request.lpParameters = "";
    request.lpDirectory = workingFolder.empty() ? nullptr : workingFolder.c_str();
    request.nShow = SW_SHOWNORMAL;
    FILETIME launchBegan{};
    GetSystemTimeAsFileTime(&launchBegan);
    ShellExecuteExA(&request);
    const std::int32_t code = shellOpenCode(reinterpret_cast<std::intptr_t>(request.hInstApp));
    // A shortcut's open names no process: its program is looked for, so that keys go to it alone.
    Launched launched = request.hProcess || code != kShellOpenAccepted ? launchedProcess(request.hProcess)
                                                                        : launchedByShortcut(file, launchBegan);
    // Allowed before its first window, so that the window it shows may come to the front.
    if (launched.process != 0) AllowSetForegroundWindow(static_cast<DWORD>(launched.process));
    return {code, std::move(launched)};
}

std::int32_t Win32Desktop::checkShellOpen(const std::string& file) {
    enterComApartment();
    return checkShellOpenOf(file);
}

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
    return ParentFolder(utf8FromWide(modulePath()), '\\');
}

Status Win32Desktop::setCurrentFolder(const std::string& folder) {
    if (!SetCurrentDirectoryW(wideFromUtf8(folder).c_str())) return lastErrorStatus();
    return Status::success();
}

std::string Win32Desktop::commandLine() const { return argumentsAfterProgramName(GetCommandLineA()); }

void Win32Desktop::writeStandardError(std::string_view line) {
    writeMessageToStandardHandle(STD_ERROR_HANDLE, std::string{line} + "\n");
}

std::string Win32Desktop::userDataFolder() const {
    std::array<wchar_t, MAX_PATH> appData{};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData.data()))) return {};
    return joinPath(utf8FromWide(appData.data()), "Tavrolin", '\\');
}

Status Win32Desktop::notifyUser(const std::string& title, const std::string& body) {
    return startBalloonProcess(title, body);
}

std::string Win32Desktop::startAtLoginPlace() const { return runKeyPlace(); }

Result<LoginChange> Win32Desktop::setStartAtLogin(bool enabled) {
    using enum LoginChange::Outcome;
    if (!enabled) {
        const Result<bool> deleted = deleteRunCommand();
        if (!deleted) return Result<LoginChange>::failure(deleted.status());
        return LoginChange{*deleted ? Removed : WasNotSet};
    }
    if (const Status set = setRunCommand(runCommandFor(modulePath())); !set)
        return Result<LoginChange>::failure(set);
    return LoginChange{Registered};
}

}  // namespace tav::win32
