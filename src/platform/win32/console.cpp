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
    const std::string converted = withCrLf(text);
    DWORD written = 0;
    if (!WriteFile(handle, converted.data(), static_cast<DWORD>(converted.size()), &written, nullptr)) return false;
    if (written == converted.size()) return true;
    SetLastError(ERROR_HANDLE_DISK_FULL);
    return false;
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

Delivery writeToStandardHandle(DWORD which, std::string_view text) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return Delivery::NoHandle;
    return writeAll(handle, text) ? Delivery::Written : Delivery::Failed;
}

bool tellWhoStartedUs(std::string_view output, std::string_view errors, const char* title) {
    const Delivery out = output.empty() ? Delivery::Written : writeToStandardHandle(STD_OUTPUT_HANDLE, output);
    if (out == Delivery::Failed) return false;
    const Delivery err = errors.empty() ? Delivery::Written : writeToStandardHandle(STD_ERROR_HANDLE, errors);
    if (err == Delivery::Failed) return false;
    if ((out == Delivery::Written && err == Delivery::Written) || writeToParentConsole(output, errors)) return true;
    const std::string text = std::string{output} + std::string{errors};
    MessageBoxA(nullptr, text.c_str(), title, MB_OK | (errors.empty() ? 0 : MB_ICONERROR));
    return true;
}

}  // namespace tav::win32
