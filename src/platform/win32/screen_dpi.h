#pragma once

namespace tav::win32 {

// The screen's logical dots per inch, across and down.
struct ScreenDpi {
    int x;
    int y;
};
ScreenDpi screenDpi();

}  // namespace tav::win32
