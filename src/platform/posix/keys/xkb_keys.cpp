#include "platform/posix/keys/xkb_keys.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>

#include "platform/posix/keys/key_symbols.h"

namespace tav {

namespace {

xkb_context* newContext(std::string& refusal) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context) refusal = "libxkbcommon cannot start (no keyboard description found)";
    return context;
}

}  // namespace

std::unique_ptr<XkbKeys> XkbKeys::fromNames(std::string& refusal) {
    xkb_context* context = newContext(refusal);
    if (!context) return nullptr;
    // Empty names take XKB_DEFAULT_RULES, XKB_DEFAULT_LAYOUT ... and else the library's default (us).
    const xkb_rule_names names{};
    std::unique_ptr<XkbKeys> keys =
        compiled(context, xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keys) refusal = "libxkbcommon cannot compile the keyboard layout (XKB_DEFAULT_LAYOUT)";
    return keys;
}

std::unique_ptr<XkbKeys> XkbKeys::fromText(const std::string& text, std::string& refusal) {
    xkb_context* context = newContext(refusal);
    if (!context) return nullptr;
    std::unique_ptr<XkbKeys> keys = compiled(
        context, xkb_keymap_new_from_string(context, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keys) refusal = "libxkbcommon cannot read the compositor's keymap";
    return keys;
}

std::unique_ptr<XkbKeys> XkbKeys::compiled(xkb_context* context, xkb_keymap* keymap) {
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    return std::unique_ptr<XkbKeys>{new XkbKeys{context, keymap}};
}

XkbKeys::XkbKeys(xkb_context* context, xkb_keymap* keymap) : context_{context}, keymap_{keymap} {
    const xkb_keycode_t first = xkb_keymap_min_keycode(keymap_);
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap_);
    for (const xkb_level_index_t level : {0u, 1u, 2u, 3u}) {
        for (xkb_keycode_t code = first; code <= last; ++code) {
            if (level >= xkb_keymap_num_levels_for_key(keymap_, code, 0)) continue;
            const xkb_keysym_t* syms = nullptr;
            if (xkb_keymap_key_get_syms_by_level(keymap_, code, 0, level, &syms) != 1) continue;
            xkb_mod_mask_t masks[4]{};
            if (xkb_keymap_key_get_mods_for_level(keymap_, code, 0, level, masks, 4) < 1) continue;
            keys_.try_emplace(canonicalKeysym(syms[0]), PlacedKey{code, masks[0]});
        }
    }
}

XkbKeys::~XkbKeys() {
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

std::optional<PlacedKey> XkbKeys::find(std::uint32_t keysym) const {
    if (const auto found = keys_.find(keysym); found != keys_.end()) return found->second;
    return std::nullopt;
}

std::uint32_t XkbKeys::modifierMask(const char* name) const {
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap_, name);
    return index == XKB_MOD_INVALID ? 0 : 1u << index;
}

std::vector<std::uint32_t> XkbKeys::emptyKeycodes() const {
    std::vector<std::uint32_t> codes;
    // Up to 255: a keycode beyond it would not reach the X clients of Xwayland.
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap_), 255);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_); code <= last; ++code)
        if (xkb_keymap_num_layouts_for_key(keymap_, code) == 0) codes.push_back(code);
    return codes;
}

std::string XkbKeys::keycodeName(std::uint32_t keycode) const {
    const char* name = xkb_keymap_key_get_name(keymap_, keycode);
    return name ? name : "";
}

std::string XkbKeys::text() const {
    char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
    std::string copy = text ? text : "";
    std::free(text);
    return copy;
}

}  // namespace tav
