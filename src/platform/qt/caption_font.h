#pragma once

#include <QFont>
#include <QStyle>
#include <span>

#include "platform/toolkit.h"

namespace tav::qt {

// The controls' places and sizes are fixed, so the font is made smaller, half a point at a time,
// until every caption fits its control; it never grows, and stops at a readable minimum.
QFont fontFittingCaptions(const QFont& base, std::span<const ControlDesign> controls, const QStyle& style,
                          int logicalDpiX);

}  // namespace tav::qt
