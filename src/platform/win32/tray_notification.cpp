#include "platform/win32/tray_notification.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/win32/ansi_text.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/system_error.h"

namespace tav::win32 {

namespace {

constexpr UINT kIconMessage = WM_APP + 1;
constexpr UINT kIconId = 1;
// A balloon that the shell never reports closed does not hold the program longer.
constexpr std::chrono::seconds kLongestShown{10};
constexpr const wchar_t* kWindowClass = L"TavrolinNotification";

// Marks the balloon gone in the flag that the window's user data points to.
LRESULT CALLBACK iconWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kIconMessage) {
        const UINT event = LOWORD(lParam);
        if (event == NIN_BALLOONTIMEOUT || event == NIN_BALLOONUSERCLICK || event == NIN_BALLOONHIDE)
            if (auto* gone = reinterpret_cast<bool*>(GetWindowLongPtrW(window, GWLP_USERDATA))) *gone = true;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A message-only window that receives the icon's messages, destroyed with its class.
class IconWindow {
public:
    IconWindow() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = iconWindowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        registered_ = RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        if (registered_)
            handle_ = CreateWindowExW(0, kWindowClass, L"Tavrolin", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    }
    ~IconWindow() {
        if (handle_) DestroyWindow(handle_);
        if (registered_) UnregisterClassW(kWindowClass, GetModuleHandleW(nullptr));
    }
    IconWindow(const IconWindow&) = delete;
    IconWindow& operator=(const IconWindow&) = delete;

    HWND handle() const { return handle_; }
    // Handles the thread's messages until the balloon is gone or the time is up. The program's own
    // end (WM_QUIT, posted when its window went) is kept for the program's loop.
    void waitWhileShown() {
        bool gone = false;
        SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&gone));
        std::optional<int> quit;
        const auto deadline = std::chrono::steady_clock::now() + kLongestShown;
        while (!gone) {
            MSG message;
            while (!gone && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    quit = static_cast<int>(message.wParam);
                    continue;
                }
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (gone || left.count() <= 0) break;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
        }
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        if (quit) PostQuitMessage(*quit);
    }

private:
    bool registered_ = false;
    HWND handle_ = nullptr;
};

// The text cut to what the fixed field holds, ended by its NUL.
template <std::size_t N>
void copyInto(wchar_t (&field)[N], const std::string& text) {
    const std::wstring wide = wideFromAnsi(text);
    const std::size_t length = std::min(wide.size(), N - 1);
    std::copy_n(wide.begin(), length, field);
    field[length] = L'\0';
}

NOTIFYICONDATAW balloonData(HWND window, const std::string& title, const std::string& body) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = kIconId;
    data.uFlags = NIF_ICON | NIF_TIP | NIF_INFO | NIF_MESSAGE;
    data.uCallbackMessage = kIconMessage;
    data.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(TAVROLIN_ICON_ID));
    if (!data.hIcon) data.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32515));  // IDI_WARNING, which is narrow here
    copyInto(data.szTip, "Tavrolin");
    copyInto(data.szInfoTitle, title);
    copyInto(data.szInfo, body);
    data.dwInfoFlags = NIIF_WARNING;
    return data;
}

}  // namespace

Status showTrayBalloon(const std::string& title, const std::string& body) {
    IconWindow window;
    if (!window.handle()) return lastErrorStatus();
    NOTIFYICONDATAW data = balloonData(window.handle(), title, body);
    if (!Shell_NotifyIconW(NIM_ADD, &data)) return Status::failure("the notification area took no icon");
    window.waitWhileShown();
    Shell_NotifyIconW(NIM_DELETE, &data);
    return Status::success();
}

}  // namespace tav::win32
