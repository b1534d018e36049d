/*
 * Chooses a font size by giving fontSizeFittingCaptions a range of sizes and a way to measure,
 * then returns the base font at the size that comes back. A measurement is the caption's width at
 * a trial size plus the room the style needs beside it for that kind of control.
 */
#include "platform/qt/caption_font.h"

#include <QFontInfo>
#include <QFontMetrics>

#include "platform/portable/caption_fitting.h"
#include "platform/qt/qt_text.h"

namespace tav::qt {
namespace {

constexpr double kSmallestPointSize = 6.0;
constexpr double kStep = 0.5;

// What a control of this kind draws beside its caption, in pixels.
int roomBesideCaption(ControlKind kind, const QStyle& style) {
    switch (kind) {
        case ControlKind::Button:
            // Margin and frame count once for each side: 4 and 2 pixels make 12.
            return 2 * (style.pixelMetric(QStyle::PM_ButtonMargin) + style.pixelMetric(QStyle::PM_DefaultFrameWidth));
        case ControlKind::CheckBox:
            return style.pixelMetric(QStyle::PM_IndicatorWidth) + style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 2;
        case ControlKind::Label:
        case ControlKind::List:
        case ControlKind::TextBox:
            break;
    }
    return 0;
}

}  // namespace

QFont fontFittingCaptions(const QFont& base, std::span<const ControlDesign> controls, const QStyle& style, int logicalDpiX) {
    QFont font = base;
    // A font sized in pixels has no point size to step down from.
    if (font.pointSizeF() <= 0) font.setPointSizeF(QFontInfo{base}.pointSizeF());
    const auto captionWidth = [&](const ControlDesign& control, double pointSize) {
        font.setPointSizeF(pointSize);
        return QFontMetrics{font}.horizontalAdvance(fromBytes(control.caption)) + roomBesideCaption(control.kind, style);
    };
    // Measuring changes font itself, so the chosen size must be set again after the search.
    font.setPointSizeF(fontSizeFittingCaptions(controls, logicalDpiX, {font.pointSizeF(), kSmallestPointSize, kStep},
                                               captionWidth));
    return font;
}

}  // namespace tav::qt
