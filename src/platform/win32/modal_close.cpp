#include "platform/win32/modal_close.h"

namespace tav::win32 {

namespace {

// The innermost open box's guard: a hook has no context of its own.
thread_local ModalOwnerKeptClosable* innermost = nullptr;

bool isUserInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

}  // namespace

ModalOwnerKeptClosable::ModalOwnerKeptClosable(HWND owner)
    : owner_{owner},
      hook_{SetWindowsHookExA(WH_MSGFILTER, &ModalOwnerKeptClosable::filter, nullptr, GetCurrentThreadId())},
      outer_{innermost} {
    innermost = this;
}

ModalOwnerKeptClosable::~ModalOwnerKeptClosable() {
    innermost = outer_;
    if (hook_) UnhookWindowsHookEx(hook_);
}

// Called by the box's loop for each message before it is handled; nonzero drops it.
LRESULT CALLBACK ModalOwnerKeptClosable::filter(int code, WPARAM wParam, LPARAM lParam) {
    const ModalOwnerKeptClosable* guard = innermost;
    if (code < 0 || !guard || !guard->owner_) return CallNextHookEx(nullptr, code, wParam, lParam);
    const HWND owner = guard->owner_;
    // The box disabled its owner as it opened; it enables it again as it closes.
    if (IsWindow(owner) && !IsWindowEnabled(owner)) EnableWindow(owner, TRUE);
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (message->hwnd && isUserInput(message->message) && (message->hwnd == owner || IsChild(owner, message->hwnd)))
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace tav::win32
