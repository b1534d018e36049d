/*
 * Answers DPI questions with user32's per-DPI functions where the system has them, looked up at
 * first use and kept in static locals, and with the older system-wide calls otherwise. A window
 * DPI of 0 counts as unknown and gives way to the system's, which in turn gives way to
 * USER_DEFAULT_SCREEN_DPI.
 */
#include "platform/win32/dpi.h"

namespace tav::win32 {

namespace {

// user32's function of that name, or null where this system lacks it.
template <typename Function>
Function userFunction(const char* name) {
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    if (!user32) return nullptr;
    // Through the generic function pointer type, which any function pointer converts to and from.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);

}  // namespace

int systemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

int dpiOf(HWND window) {
    static const auto getDpiForWindow = userFunction<GetDpiForWindowFunction>("GetDpiForWindow");
    const UINT dpi = getDpiForWindow && window ? getDpiForWindow(window) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : systemDpi();
}

RECT frameAround(RECT client, DWORD style, int dpi) {
    static const auto adjustForDpi = userFunction<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT frame = client;
    if (!adjustForDpi || !adjustForDpi(&frame, style, FALSE, 0, static_cast<UINT>(dpi))) {
        // Starts over from the client area, whatever a failed call left in the rectangle.
        frame = client;
        AdjustWindowRectEx(&frame, style, FALSE, 0);
    }
    return frame;
}

int systemMetric(int index, int dpi) {
    static const auto metricForDpi = userFunction<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
    if (metricForDpi) return metricForDpi(index, static_cast<UINT>(dpi));
    // GetSystemMetrics answers at the system's DPI, so 16 pixels at 96 become 24 at 144.
    return MulDiv(GetSystemMetrics(index), dpi, systemDpi());
}

// MulDiv rounds to the nearest and keeps the sign: a height of -12 at 96 DPI becomes -18 at 144.
LONG scaledFromSystemDpi(LONG size, int dpi) { return MulDiv(size, dpi, systemDpi()); }

}  // namespace tav::win32
