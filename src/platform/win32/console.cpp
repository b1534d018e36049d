#include "platform/win32/console.h"

#include <string>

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

bool writeAll(HANDLE handle, std::string_view text) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    const std::string converted = withCrLf(text);
    DWORD written = 0;
    return WriteFile(handle, converted.data(), static_cast<DWORD>(converted.size()), &written, nullptr) != 0;
}

// A GUI program has no console of its own; the one it was started from takes its text.
bool writeToParentConsole(std::string_view output, std::string_view errors) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    const HANDLE console =
        CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool written = console != INVALID_HANDLE_VALUE && writeAll(console, output) && writeAll(console, errors);
    if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
    FreeConsole();
    return written;
}

}  // namespace

bool writeToStandardHandle(DWORD which, std::string_view text) { return writeAll(GetStdHandle(which), text); }

void tellWhoStartedUs(std::string_view output, std::string_view errors, const char* title) {
    const bool toHandles = (output.empty() || writeToStandardHandle(STD_OUTPUT_HANDLE, output)) &&
                           (errors.empty() || writeToStandardHandle(STD_ERROR_HANDLE, errors));
    if (toHandles || writeToParentConsole(output, errors)) return;
    const std::string text = std::string{output} + std::string{errors};
    MessageBoxA(nullptr, text.c_str(), title, MB_OK | (errors.empty() ? 0 : MB_ICONERROR));
}

}  // namespace tav::win32
