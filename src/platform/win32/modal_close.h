#pragma once

#include <windows.h>

namespace tav::win32 {

// While a modal box or dialog of the thread is open, its owner stays enabled, so that the window
// manager's close still reaches it (Wine drops the close of a disabled window); the user's input
// to the owner is dropped in the box's loop instead, so the owner stays as good as disabled.
class ModalOwnerKeptClosable {
public:
    explicit ModalOwnerKeptClosable(HWND owner);
    ~ModalOwnerKeptClosable();
    ModalOwnerKeptClosable(const ModalOwnerKeptClosable&) = delete;
    ModalOwnerKeptClosable& operator=(const ModalOwnerKeptClosable&) = delete;

private:
    static LRESULT CALLBACK filter(int code, WPARAM wParam, LPARAM lParam);

    HWND owner_;
    HHOOK hook_;
    ModalOwnerKeptClosable* outer_;
};

}  // namespace tav::win32
