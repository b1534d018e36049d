#include "platform/qt/caption_font.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>

#include "platform/qt/qt_text.h"
#include "platform/qt/twips.h"

namespace tav::qt {
namespace {

constexpr double kSmallestPointSize = 6.0;
constexpr double kStep = 0.5;

// What a control of this kind draws beside its caption, in pixels.
int roomBesideCaption(ControlKind kind, const QStyle& style) {
    switch (kind) {
        case ControlKind::Button:
            return 2 * (style.pixelMetric(QStyle::PM_ButtonMargin) + style.pixelMetric(QStyle::PM_DefaultFrameWidth));
        case ControlKind::CheckBox:
            return style.pixelMetric(QStyle::PM_IndicatorWidth) + style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 2;
        case ControlKind::Label:
            return 0;
        case ControlKind::List:
        case ControlKind::TextBox:
            break;
    }
    return -1;
}

bool captionsFit(const QFont& font, std::span<const ControlDesign> controls, const QStyle& style, double logicalDpiX) {
    const QFontMetrics metrics{font};
    return std::ranges::all_of(controls, [&](const ControlDesign& control) {
        const int room = roomBesideCaption(control.kind, style);
        if (room < 0) return true;
        return metrics.horizontalAdvance(fromBytes(control.caption)) + room <= pixelsFromTwips(control.width, logicalDpiX);
    });
}

}  // namespace

QFont fontFittingCaptions(const QFont& base, std::span<const ControlDesign> controls, const QStyle& style,
                          double logicalDpiX) {
    QFont font = base;
    // A font sized in pixels has no point size to step down from.
    if (font.pointSizeF() <= 0) font.setPointSizeF(QFontInfo{base}.pointSizeF());
    while (font.pointSizeF() - kStep >= kSmallestPointSize && !captionsFit(font, controls, style, logicalDpiX))
        font.setPointSizeF(font.pointSizeF() - kStep);
    return font;
}

}  // namespace tav::qt
