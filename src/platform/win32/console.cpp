#include "platform/win32/console.h"

#include <string>

#include "platform/win32/message_box.h"
#include "platform/win32/wide_text.h"

namespace tav::win32 {

namespace {

std::string withCrLf(std::string_view text) {
    std::string converted;
    for (const char c : text) {
        if (c == '\n') converted.push_back('\r');
        converted.push_back(c);
    }
    return converted;
}

bool leadsSomewhere(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

bool writeBytes(HANDLE handle, std::string_view text) {
    if (!leadsSomewhere(handle)) return false;
    const std::string converted = withCrLf(text);
    DWORD written = 0;
    return WriteFile(handle, converted.data(), static_cast<DWORD>(converted.size()), &written, nullptr) != 0;
}

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

bool writeMessage(HANDLE handle, std::string_view message) {
    if (!leadsSomewhere(handle)) return false;
    if (!isConsole(handle)) return writeBytes(handle, message);
    const std::wstring text = wideFromUtf8(withCrLf(message));
    DWORD written = 0;
    return WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
}

// A GUI program has no console of its own; the one it was started from takes its text.
bool writeToParentConsole(std::string_view output, std::string_view errors) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool written = console != INVALID_HANDLE_VALUE && writeMessage(console, output) && writeMessage(console, errors);
    if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
    FreeConsole();
    return written;
}

}  // namespace

bool writeToStandardHandle(DWORD which, std::string_view text) { return writeBytes(GetStdHandle(which), text); }

bool writeMessageToStandardHandle(DWORD which, std::string_view message) {
    return writeMessage(GetStdHandle(which), message);
}

void tellWhoStartedUs(std::string_view output, std::string_view errors, const char* title) {
    const bool toHandles = (output.empty() || writeMessageToStandardHandle(STD_OUTPUT_HANDLE, output)) &&
                           (errors.empty() || writeMessageToStandardHandle(STD_ERROR_HANDLE, errors));
    if (toHandles || writeToParentConsole(output, errors)) return;
    showMessageBox(nullptr, std::string{output} + std::string{errors}, title, MB_OK | (errors.empty() ? 0 : MB_ICONERROR));
}

}  // namespace tav::win32
