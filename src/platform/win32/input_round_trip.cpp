#include "platform/win32/input_round_trip.h"

namespace tav::win32 {

namespace {

// "Tavr": what no other program's input carries as its extra information.
constexpr ULONG_PTR kMarkerInfo = 0x54617672;
// A key no keyboard has, released: nothing would act on it should it ever get through.
constexpr WORD kMarkerKey = 0xFF;

bool markerSeen = false;

LRESULT CALLBACK keyboardHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (code == HC_ACTION && event->dwExtraInfo == kMarkerInfo) {
        markerSeen = true;
        return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

InputRoundTrip::InputRoundTrip() : hook_{SetWindowsHookExA(WH_KEYBOARD_LL, keyboardHook, GetModuleHandleA(nullptr), 0)} {
    markerSeen = false;
}

InputRoundTrip::~InputRoundTrip() {
    if (hook_) UnhookWindowsHookEx(hook_);
}

INPUT InputRoundTrip::marker() {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = kMarkerKey;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    input.ki.dwExtraInfo = kMarkerInfo;
    return input;
}

bool InputRoundTrip::waitForMarker(std::chrono::milliseconds timeout) {
    if (!hook_) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    MSG message;
    while (!markerSeen) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // The hook is called as a sent message is: peeking for those alone runs it, and no window event.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), QS_SENDMESSAGE, 0);
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    return true;
}

}  // namespace tav::win32
