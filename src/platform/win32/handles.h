/*
 * Pairs each kind of Windows handle with a unique_ptr whose deleter calls the release function for
 * that kind. unique_ptr does not call its deleter for null, so the deleters need no test for it.
 */
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace tav::win32 {

struct HandleCloser {
    void operator()(HANDLE handle) const {
        // This value is not null, so unique_ptr would hand it on to be closed.
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};
struct GdiObjectDeleter {
    // GDI needs the object deselected from any device context before it is deleted.
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct ChangeNotificationCloser {
    void operator()(HANDLE handle) const { FindCloseChangeNotification(handle); }
};
struct MenuDestroyer {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
struct WindowDestroyer {
    // DestroyWindow works only on the thread that created the window.
    void operator()(HWND window) const { DestroyWindow(window); }
};

using UniqueHandle = std::unique_ptr<void, HandleCloser>;
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueChangeNotification = std::unique_ptr<void, ChangeNotificationCloser>;
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

// CreateFileA's answer: empty for INVALID_HANDLE_VALUE.
inline UniqueHandle ownFile(HANDLE handle) {
    // As null, a failed open can be told by a plain truth test.
    return UniqueHandle{handle == INVALID_HANDLE_VALUE ? nullptr : handle};
}

}  // namespace tav::win32
