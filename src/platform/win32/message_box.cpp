/*
 * Shows UTF-8 text through the wide MessageBoxW; the converted temporaries last until the box
 * closes.
 */
#include "platform/win32/message_box.h"

#include "platform/win32/wide_text.h"

namespace tav::win32 {

int showMessageBox(HWND owner, std::string_view text, std::string_view title, UINT style) {
    return MessageBoxW(owner, wideFromUtf8(text).c_str(), wideFromUtf8(title).c_str(), style);
}

}  // namespace tav::win32
