/*
 * Compiles a keymap with libxkbcommon and indexes which key and modifiers type each keysym of its
 * first layout. fromNames() and fromText() both end in compiled(), which refuses a null keymap, so
 * the other methods can use keymap_ unchecked. The index is filled once, in the constructor;
 * another keymap needs another object.
 */
#include "platform/posix/keys/xkb_keys.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>

#include "platform/posix/keys/key_symbols.h"

namespace tav {

namespace {

using Keys = Result<std::unique_ptr<XkbKeys>>;

}  // namespace

// Defined here so that the header gets by with forward declarations of the xkb types. Each call
// gives back one reference.
void XkbContextUnref::operator()(xkb_context* context) const { xkb_context_unref(context); }
void XkbKeymapUnref::operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }

Keys XkbKeys::fromNames() {
    ContextPtr context{xkb_context_new(XKB_CONTEXT_NO_FLAGS)};
    if (!context) return Keys::failure("libxkbcommon cannot start (no keyboard description found)");
    // Empty names take XKB_DEFAULT_RULES, XKB_DEFAULT_LAYOUT ... and else the library's default (us).
    const xkb_rule_names names{};
    KeymapPtr keymap{xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS)};
    return compiled(std::move(context), std::move(keymap), "the keyboard layout (XKB_DEFAULT_LAYOUT)");
}

Keys XkbKeys::fromText(const std::string& text) {
    ContextPtr context{xkb_context_new(XKB_CONTEXT_NO_FLAGS)};
    if (!context) return Keys::failure("libxkbcommon cannot start (no keyboard description found)");
    KeymapPtr keymap{
        xkb_keymap_new_from_string(context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)};
    return compiled(std::move(context), std::move(keymap), "the compositor's keymap");
}

// Takes over both pointers and frees them if it refuses; what only completes the message.
Keys XkbKeys::compiled(ContextPtr context, KeymapPtr keymap, const char* what) {
    if (!keymap) return Keys::failure(std::string{"libxkbcommon cannot compile "} + what);
    return std::unique_ptr<XkbKeys>{new XkbKeys{std::move(context), std::move(keymap)}};
}

XkbKeys::XkbKeys(ContextPtr context, KeymapPtr keymap) : context_{std::move(context)}, keymap_{std::move(keymap)} {
    xkb_keymap* map = keymap_.get();
    const xkb_keycode_t first = xkb_keymap_min_keycode(map);
    // A key beyond the shared range would type nothing in an X client of Xwayland (the layouts put
    // "$" and "€" there too, among the multimedia keys).
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(map), kHighestSharedKeycode);
    // Levels form the outer loop so that the lowest level wins over the lowest keycode: a symbol
    // at level 1 of key 20 and level 0 of key 60 is placed on key 60. Symbols found only above
    // level 3 are not indexed.
    for (const xkb_level_index_t level : {0u, 1u, 2u, 3u}) {
        for (xkb_keycode_t code = first; code <= last; ++code) {
            // A key without symbols has no levels and drops out here.
            if (level >= xkb_keymap_num_levels_for_key(map, code, 0)) continue;
            const xkb_keysym_t* syms = nullptr;
            // A level that yields several symbols at once would type more than the one asked for,
            // so it is passed over.
            if (xkb_keymap_key_get_syms_by_level(map, code, 0, level, &syms) != 1) continue;
            xkb_mod_mask_t masks[4]{};
            // Several modifier combinations can select one level, such as Shift or Caps Lock for a
            // capital; the first reported is kept. A level that needs no modifier reports the mask
            // 0, which counts as a combination.
            if (xkb_keymap_key_get_mods_for_level(map, code, 0, level, masks, 4) < 1) continue;
            keys_.try_emplace(canonicalKeysym(syms[0]), PlacedKey{code, masks[0]});
        }
    }
}

std::optional<PlacedKey> XkbKeys::find(std::uint32_t keysym) const {
    if (const auto found = keys_.find(keysym); found != keys_.end()) return found->second;
    return std::nullopt;
}

std::uint32_t XkbKeys::modifierMask(const char* name) const {
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap_.get(), name);
    // Shift has index 0 and gives 1, Control has index 2 and gives 4. The 0 for a missing modifier
    // adds nothing when masks are combined.
    return index == XKB_MOD_INVALID ? 0 : 1u << index;
}

std::vector<std::uint32_t> XkbKeys::emptyKeycodes() const {
    std::vector<std::uint32_t> codes;
    // The same upper bound as in the constructor, so a symbol given to one of these keycodes is
    // indexed once the new keymap is compiled.
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap_.get()), kHighestSharedKeycode);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_.get()); code <= last; ++code)
        if (xkb_keymap_num_layouts_for_key(keymap_.get(), code) == 0) codes.push_back(code);
    return codes;
}

std::string XkbKeys::keycodeName(std::uint32_t keycode) const {
    const char* name = xkb_keymap_key_get_name(keymap_.get(), keycode);
    return name ? name : "";
}

std::string XkbKeys::text() const {
    // The library allocates this string with malloc and leaves it to the caller, hence free; the
    // return copies it first, and a failure gives an empty string.
    const std::unique_ptr<char, decltype(&std::free)> text{xkb_keymap_get_as_string(keymap_.get(), XKB_KEYMAP_FORMAT_TEXT_V1),
                                                           &std::free};
    return text ? text.get() : "";
}

}  // namespace tav
