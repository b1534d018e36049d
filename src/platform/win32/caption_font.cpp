#include "platform/win32/caption_font.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win32/dpi.h"
#include "platform/win32/twips.h"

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

bool captionsFit(HDC dc, HFONT font, std::span<const ControlDesign> controls, int dpi) {
    const HGDIOBJ previous = SelectObject(dc, font);
    const bool fit = std::ranges::all_of(controls, [&](const ControlDesign& control) {
        if (!showsCaption(control.kind)) return true;
        SIZE extent{};
        GetTextExtentPoint32A(dc, control.caption.data(), static_cast<int>(control.caption.size()), &extent);
        return extent.cx + roomBesideCaption(control.kind, dpi) <= twipsToPixels(control.width, dpi).value_or(0);
    });
    SelectObject(dc, previous);
    return fit;
}

}  // namespace

bool showsCaption(ControlKind kind) {
    return kind == ControlKind::Button || kind == ControlKind::CheckBox || kind == ControlKind::Label;
}

UniqueFont fontFittingCaptions(LOGFONTA font, std::span<const ControlDesign> controls, int dpi) {
    const int smallest = MulDiv(kSmallestPointSize, dpi, kPointsPerInch);
    const ScreenDc screen;
    UniqueFont fitting{CreateFontIndirectA(&font)};
    // The height is negative for the character height, positive for the cell's: shrink either.
    while (fitting && std::abs(font.lfHeight) > smallest && !captionsFit(screen.get(), fitting.get(), controls, dpi)) {
        font.lfHeight += font.lfHeight < 0 ? 1 : -1;
        fitting.reset(CreateFontIndirectA(&font));
    }
    return fitting;
}

}  // namespace tav::win32
