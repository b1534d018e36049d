#include "settings/window_position.h"

#include <optional>
#include <string_view>

#include "platform/portable/locale_numbers.h"

namespace tav {
namespace {

// The stored edge, when it is a whole number of twips the window can take; nothing keeps the edge.
std::optional<float> storedEdge(const EZ_CFG& cfg, std::string_view name, const NumberFormat& format) {
    const auto twips = toInt32(cfg.GetValue(name, true), format);
    if (!twips || *twips < 0) return std::nullopt;
    return static_cast<float>(*twips);
}

// Zero and negative edges are both stored as "0", so no "-0" reaches the file.
std::string edgeText(float edge, const NumberFormat& format) {
    return edge > 0 ? numberToText(edge, kSingleDigits, format) : "0";
}

// The edge as the window has it, unless the stored text already says that: a text the program
// cannot read as a number (top=abc, which reads as 0) then stays as the user wrote it.
void storeEdge(EZ_CFG& cfg, std::string_view name, std::optional<float> edge, const NumberFormat& format) {
    if (!edge) return;
    if (!cfg.GetValue(name, false).empty() && storedEdge(cfg, name, format) == *edge) return;
    cfg.AddToCFG(name, edgeText(*edge, format));
}

}  // namespace

void RestoreWindowPosition(const EZ_CFG& cfg, Window& window, const Locale& locale) {
    const NumberFormat format = locale.numberFormat();
    const auto left = storedEdge(cfg, "left", format);
    const auto top = storedEdge(cfg, "top", format);
    // Both stored: one move, which needs no place of the window's own. Before the map an X11
    // window learns its frame only by a round trip to the window manager, a start's worth of ms.
    // Otherwise, or when the toolkit refuses that move, each edge moves on its own, so a refused
    // move leaves only that edge where it was.
    if (!(left && top && window.moveTo({*left, *top}))) {
        if (left) window.moveTo({*left, window.place().top});
        if (top) window.moveTo({window.place().left, *top});
    }
    // A place on a screen that is gone would leave the window out of reach.
    if (!window.placeMeetsAScreen(window.place())) window.moveTo({0, 0});
}

// An edge the window cannot read keeps what is stored: a place it never saw is no place to open at.
void SaveWindowPosition(EZ_CFG& cfg, const Window& window, const std::string& settingsFile, const Locale& locale) {
    const NumberFormat format = locale.numberFormat();
    const KnownPlace place = window.knownPlace();
    storeEdge(cfg, "left", place.left, format);
    storeEdge(cfg, "top", place.top, format);
    cfg.WriteCFG(settingsFile);
}

}  // namespace tav
