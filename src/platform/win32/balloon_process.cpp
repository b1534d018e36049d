#include "platform/win32/balloon_process.h"

#include <windows.h>


#include "platform/win32/com_apartment.h"
#include "platform/win32/handles.h"
#include "platform/win32/program_path.h"
#include "platform/win32/system_error.h"
#include "platform/win32/tray_notification.h"

namespace tav::win32 {

namespace {

// Only this program starts itself so; the texts go as hexadecimal bytes, which need no quoting.
constexpr std::string_view kBalloonSwitch = "--show-balloon ";
constexpr std::string_view kHexDigits = "0123456789abcdef";
// More than the balloon's fields hold (63 and 255 characters, two bytes at most each).
constexpr std::size_t kLongestTitle = 128;
constexpr std::size_t kLongestBody = 512;

std::wstring hexOf(std::string_view text, std::size_t longest) {
    std::wstring hex;
    for (const char byte : text.substr(0, longest)) {
        const auto value = static_cast<unsigned char>(byte);
        hex.push_back(static_cast<wchar_t>(kHexDigits[value >> 4]));
        hex.push_back(static_cast<wchar_t>(kHexDigits[value & 15]));
    }
    return hex;
}

std::optional<std::string> bytesOf(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t at = 0; at < hex.size(); at += 2) {
        const std::size_t high = kHexDigits.find(hex[at]);
        const std::size_t low = kHexDigits.find(hex[at + 1]);
        if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
        bytes.push_back(static_cast<char>(high << 4 | low));
    }
    return bytes;
}

}  // namespace

// Inherits no handle, and its standard handles are named as the null device: Wine would hand it
// -auto's own output otherwise, and a pipe on it (tavrolin -auto | tee log) would not end with -auto.
Status startBalloonProcess(const std::string& title, const std::string& body) {
    const std::wstring program = modulePath();
    std::wstring commandLine = L"\"" + program + L"\" " + std::wstring{kBalloonSwitch.begin(), kBalloonSwitch.end()} +
                               L"x" + hexOf(title, kLongestTitle) + L" x" + hexOf(body, kLongestBody);
    const UniqueHandle nothing = ownFile(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                     nullptr, OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (nothing) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nothing.get();
    }
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_PROCESS_GROUP | CREATE_BREAKAWAY_FROM_JOB, nullptr, nullptr, &startup, &started) &&
        !CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP, nullptr,
                        nullptr, &startup, &started))
        return lastErrorStatus();
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return Status::success();
}

std::optional<int> runAsBalloonProcess(std::string_view argumentText) {
    if (!argumentText.starts_with(kBalloonSwitch)) return std::nullopt;
    argumentText.remove_prefix(kBalloonSwitch.size());
    const std::size_t gap = argumentText.find(' ');
    // Each text is led by an "x", so that an empty one is still an argument.
    if (gap == std::string_view::npos || !argumentText.starts_with('x') || argumentText.substr(gap + 1, 1) != "x") return 2;
    const auto title = bytesOf(argumentText.substr(1, gap - 1));
    const auto body = bytesOf(argumentText.substr(gap + 2));
    if (!title || !body) return 2;
    enterComApartment();
    return showTrayBalloon(*title, *body) ? 0 : 1;
}

}  // namespace tav::win32
