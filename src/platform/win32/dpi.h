#pragma once

#include <windows.h>

namespace tav::win32 {

// The DPI the system draws at for programs that know of none but the primary screen's.
int systemDpi();

// The DPI a window is drawn at: its own monitor's where the system tells it (Windows 10 1607 on),
// the system's otherwise. Looked up at run time, so older systems and Wine start as well.
int dpiOf(HWND window);

// The outer rectangle of a window of that style around its client area, at that DPI.
RECT frameAround(RECT client, DWORD style, int dpi);

// A system metric in pixels at that DPI.
int systemMetric(int index, int dpi);

// A font size measured at the system's DPI, as another DPI draws it.
LONG scaledFromSystemDpi(LONG size, int dpi);

}  // namespace tav::win32
