/*
 * Resolves a control's name with one search of the design's controls; a labelledBy that matches
 * none gives the empty name, and among duplicates the first wins.
 */
#include "platform/portable/accessible_name.h"

#include <algorithm>

namespace tav {

std::string_view accessibleNameOf(const WindowDesign& design, const ControlDesign& control) {
    if (!control.accessibleName.empty()) return control.accessibleName;
    if (control.labelledBy.empty()) return {};
    const auto label = std::ranges::find(design.controls, control.labelledBy, &ControlDesign::name);
    return label == design.controls.end() ? std::string_view{} : label->caption;
}

}  // namespace tav
