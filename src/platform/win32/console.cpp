/*
 * Writes text to standard handles through one shared routine that takes the writing function as a
 * parameter: plain bytes for one entry point, console characters or bytes for the other. The last
 * function tries the standard handles, then the parent's console, then a message box, and gives up
 * at once when a handle exists but refuses the text. An empty text counts as written, so it causes
 * no fallback.
 */
#include "platform/win32/console.h"

#include <string>

#include "platform/win32/message_box.h"
#include "platform/win32/wide_text.h"

namespace tav::win32 {

namespace {

// Expects bare line feeds: "a\nb" becomes the four bytes a, CR, LF, b.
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
    const std::string converted = withCrLf(text);
    DWORD written = 0;
    if (!WriteFile(handle, converted.data(), static_cast<DWORD>(converted.size()), &written, nullptr)) return false;
    if (written == converted.size()) return true;
    // A short write can succeed without setting an error, so one is set here for callers that read
    // GetLastError().
    SetLastError(ERROR_HANDLE_DISK_FULL);
    return false;
}

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    // GetConsoleMode fails for a file or pipe, which is how those end up with bytes.
    return GetConsoleMode(handle, &mode) != 0;
}

bool writeMessage(HANDLE handle, std::string_view message) {
    if (!isConsole(handle)) return writeBytes(handle, message);
    const std::wstring text = wideFromUtf8(withCrLf(message));
    DWORD written = 0;
    return WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
}

Delivery deliver(DWORD which, std::string_view text, bool (*write)(HANDLE, std::string_view)) {
    const HANDLE handle = GetStdHandle(which);
    if (!leadsSomewhere(handle)) return Delivery::NoHandle;
    return write(handle, text) ? Delivery::Written : Delivery::Failed;
}

// A GUI program has no console of its own; the one it was started from takes its text.
bool writeToParentConsole(std::string_view output, std::string_view errors) {
    // On failure nothing was attached, so there is nothing to free.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    // CONOUT$ names the attached console's screen buffer, wherever the standard handles lead.
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool written = console != INVALID_HANDLE_VALUE && writeMessage(console, output) && writeMessage(console, errors);
    if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
    FreeConsole();
    return written;
}

}  // namespace

Delivery writeToStandardHandle(DWORD which, std::string_view text) { return deliver(which, text, writeBytes); }

Delivery writeMessageToStandardHandle(DWORD which, std::string_view message) {
    return deliver(which, message, writeMessage);
}

bool tellWhoStartedUs(std::string_view output, std::string_view errors, const char* title) {
    const Delivery out = output.empty() ? Delivery::Written : writeMessageToStandardHandle(STD_OUTPUT_HANDLE, output);
    if (out == Delivery::Failed) return false;
    const Delivery err = errors.empty() ? Delivery::Written : writeMessageToStandardHandle(STD_ERROR_HANDLE, errors);
    if (err == Delivery::Failed) return false;
    // One missing handle sends both texts on together, so that output and errors stay in one
    // place.
    if ((out == Delivery::Written && err == Delivery::Written) || writeToParentConsole(output, errors)) return true;
    showMessageBox(nullptr, std::string{output} + std::string{errors}, title, MB_OK | (errors.empty() ? 0 : MB_ICONERROR));
    return true;
}

}  // namespace tav::win32
