#include "platform/win32/caption_font.h"

#include <cmath>

#include "platform/portable/caption_fitting.h"
#include "platform/win32/dpi.h"

namespace tav::win32 {
namespace {

constexpr int kSmallestPointSize = 6;
constexpr int kPointsPerInch = 72;

// What a control of this kind draws beside its caption, in pixels at that DPI.
int roomBesideCaption(ControlKind kind, int dpi) {
    switch (kind) {
    // The 3D edge and the focus rectangle's margin on either side.
    case ControlKind::Button: return 2 * (systemMetric(SM_CXEDGE, dpi) + MulDiv(2, dpi, USER_DEFAULT_SCREEN_DPI));
    // The box and the gap before the caption.
    case ControlKind::CheckBox: return systemMetric(SM_CXMENUCHECK, dpi) + MulDiv(6, dpi, USER_DEFAULT_SCREEN_DPI);
    case ControlKind::Label:
    case ControlKind::List:
    case ControlKind::TextBox: break;
    }
    return 0;
}

class ScreenDc {
public:
    ScreenDc() : dc_{GetDC(nullptr)} {}
    ~ScreenDc() { ReleaseDC(nullptr, dc_); }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// The record at a height in pixels; the height's sign says character height (negative) or cell height.
LOGFONTA withHeight(LOGFONTA font, LONG sign, double height) {
    font.lfHeight = sign * static_cast<LONG>(height);
    return font;
}

}  // namespace

UniqueFont fontFittingCaptions(LOGFONTA font, std::span<const ControlDesign> controls, int dpi) {
    const LONG sign = font.lfHeight < 0 ? -1 : 1;
    const ScreenDc screen;
    double measuredHeight = -1;
    UniqueFont measured;
    const auto captionWidth = [&](const ControlDesign& control, double height) {
        if (height != measuredHeight) {
            const LOGFONTA record = withHeight(font, sign, height);
            measured.reset(CreateFontIndirectA(&record));
            measuredHeight = height;
        }
        const HGDIOBJ previous = SelectObject(screen.get(), measured.get());
        SIZE extent{};
        GetTextExtentPoint32A(screen.get(), control.caption.data(), static_cast<int>(control.caption.size()), &extent);
        SelectObject(screen.get(), previous);
        return static_cast<int>(extent.cx) + roomBesideCaption(control.kind, dpi);
    };
    const double smallest = MulDiv(kSmallestPointSize, dpi, kPointsPerInch);
    const double height = fontSizeFittingCaptions(controls, dpi, {static_cast<double>(std::abs(font.lfHeight)), smallest, 1},
                                                  captionWidth);
    const LOGFONTA fitting = withHeight(font, sign, height);
    return UniqueFont{CreateFontIndirectA(&fitting)};
}

}  // namespace tav::win32
