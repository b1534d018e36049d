/*
 * Turns Windows error codes into UTF-8 reasons for a Status, trimming the line end and full stop
 * that the system's text carries.
 */
#include "platform/win32/system_error.h"

#include <memory>

#include "platform/win32/wide_text.h"

namespace tav::win32 {

namespace {

struct LocalFreer {
    void operator()(wchar_t* text) const { LocalFree(text); }
};

}  // namespace

std::string systemReason(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const std::unique_ptr<wchar_t, LocalFreer> owned{buffer};
    // A code without a system text still yields its number, such as "system error 12345".
    if (length == 0) return "system error " + std::to_string(error);
    std::string reason = utf8FromWide({buffer, length});
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' '))
        reason.pop_back();
    // A sentence's full stop: the messages that carry the reason end it themselves.
    if (reason.ends_with('.')) reason.pop_back();
    return reason;
}

// Call it right after the failure, before another API call replaces the thread's last error.
Status lastErrorStatus() { return Status::failure(systemReason(GetLastError())); }

}  // namespace tav::win32
