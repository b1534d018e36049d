// A reference for the start-up benchmark under Wine: a bare Win32 window with the main window's
// caption and client size, shown and left to its message loop; nothing of the program's own code.
#include <windows.h>

#include <string>

#include "ui/main_window_design.h"

namespace {

constexpr int kTwipsPerPixel = 15;  // 96 DPI
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const tav::WindowDesign& design = tav::mainWindowDesign();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "BareWindow";
    RegisterClassA(&windowClass);
    RECT frame{0, 0, design.clientWidth / kTwipsPerPixel, design.clientHeight / kTwipsPerPixel};
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    const std::string caption{design.caption};
    const HWND window = CreateWindowExA(0, "BareWindow", caption.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                        instance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
