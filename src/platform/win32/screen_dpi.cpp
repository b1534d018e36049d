/*
 * Reads both resolutions from the whole screen's device context, which is released before
 * returning.
 */
#include "platform/win32/screen_dpi.h"

#include <windows.h>

namespace tav::win32 {

ScreenDpi screenDpi() {
    const HDC screen = GetDC(nullptr);
    const ScreenDpi dpi{GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
    ReleaseDC(nullptr, screen);
    return dpi;
}

}  // namespace tav::win32
