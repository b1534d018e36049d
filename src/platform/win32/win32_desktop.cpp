#include "platform/win32/win32_desktop.h"

#include <windows.h>
#include <shellapi.h>

#include "launch/entry_launcher.h"
#include "platform/win32/command_line.h"
#include "platform/win32/file_dialog.h"
#include "platform/win32/key_input.h"
#include "platform/win32/system_error.h"

namespace tav::win32 {

namespace {

// ShellExecuteA's results up to 32 are its error codes.
constexpr std::intptr_t kLastShellError = 32;

std::string modulePath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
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

Status Win32Desktop::sendKeys(std::span<const KeyStroke> strokes) {
    std::vector<INPUT> inputs = inputsForStrokes(strokes);
    if (inputs.empty()) return Status::success();
    // SendInput returns once the events are in the system's input stream.
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) return lastErrorStatus();
    return Status::success();
}

std::string Win32Desktop::programFolder() const { return ParentFolder(modulePath(), '\\'); }

Status Win32Desktop::setCurrentFolder(const std::string& folder) {
    if (!SetCurrentDirectoryA(folder.c_str())) return lastErrorStatus();
    return Status::success();
}

std::string Win32Desktop::commandLine() const { return argumentsAfterProgramName(GetCommandLineA()); }

std::int32_t Win32Desktop::showFileDialog(FileDialogKind kind, OpenFileName& record) {
    return win32::showFileDialog(kind, record);
}

void Win32Desktop::writeStandardError(std::string_view line) {
    const HANDLE standardError = GetStdHandle(STD_ERROR_HANDLE);
    if (standardError == nullptr || standardError == INVALID_HANDLE_VALUE) return;
    const std::string text = std::string{line} + "\r\n";
    DWORD written = 0;
    WriteFile(standardError, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace tav::win32
