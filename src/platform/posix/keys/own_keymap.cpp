/*
 * Extends the user's keyboard layout with characters it lacks by lending them its empty keycodes.
 * The text of the untouched layout is kept, and each change writes all loans into a fresh copy and
 * compiles that anew, so dropped loans leave no trace. A loan belongs to the empty keycode at the
 * same index, which means that there may never be more loans than empty keycodes.
 */
#include "platform/posix/keys/own_keymap.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>

namespace tav {

namespace {

// Inserts the lines before the end ("\n};") of the keymap text's section that begins with `section`.
void insertInSection(std::string& text, std::string_view section, const std::string& lines) {
    // A text without the section is left as it is.
    const std::size_t start = text.find(section);
    if (start == std::string::npos) return;
    const std::size_t end = text.find("\n};", start);
    // The + 1 steps over the newline, so the lines go right before "};" and must each end in a
    // newline themselves.
    if (end != std::string::npos) text.insert(end + 1, lines);
}

std::string keysymName(std::uint32_t keysym) {
    char name[64];
    return xkb_keysym_get_name(keysym, name, sizeof name) > 0 ? name : "NoSymbol";
}

}  // namespace

Result<std::unique_ptr<OwnKeymap>> OwnKeymap::create() {
    Result<std::unique_ptr<XkbKeys>> compiled = XkbKeys::fromNames();
    if (!compiled) return Result<std::unique_ptr<OwnKeymap>>::failure(compiled.status());
    std::unique_ptr<XkbKeys> keys = std::move(compiled).value();
    std::string layout = keys->text();
    std::vector<EmptyKeycode> empty;
    for (const std::uint32_t code : keys->emptyKeycodes()) empty.push_back({code, keys->keycodeName(code)});
    return std::unique_ptr<OwnKeymap>{new OwnKeymap{std::move(layout), std::move(empty), std::move(keys)}};
}

OwnKeymap::OwnKeymap(std::string layout, std::vector<EmptyKeycode> emptyKeycodes, std::unique_ptr<XkbKeys> keys)
    : layout_{std::move(layout)}, emptyKeycodes_{std::move(emptyKeycodes)}, keys_{std::move(keys)} {}

Result<bool> OwnKeymap::add(std::span<const std::uint32_t> keysyms) {
    if (emptyKeycodes_.empty())
        return Result<bool>::failure("the keyboard layout leaves no keycode free for characters it lacks");
    // With 10 empty keycodes, 8 lent and 3 more wanted, 11 do not fit: the 8 are dropped and the 3
    // start again at the first keycode. With none lent nothing is rebound, however many are
    // wanted.
    const bool rebinds = loans_.size() + keysyms.size() > emptyKeycodes_.size() && !loans_.empty();
    if (rebinds) loans_.clear();
    // Keysyms beyond the free keycodes are left out without an error, so a caller with more than
    // room() has to ask in parts.
    for (const std::uint32_t keysym : keysyms.first(std::min(keysyms.size(), emptyKeycodes_.size() - loans_.size())))
        loans_.push_back(keysym);
    Result<std::unique_ptr<XkbKeys>> keys = XkbKeys::fromText(withLoans());
    if (!keys) return Result<bool>::failure(keys.status());
    keys_ = std::move(keys).value();
    return rebinds;
}

std::string OwnKeymap::withLoans() const {
    std::string names;
    std::string symbols;
    for (std::size_t i = 0; i < loans_.size(); ++i) {
        const EmptyKeycode& keycode = emptyKeycodes_[i];
        std::string name = keycode.name;
        // Key lines refer to a keycode by name, so one without a name gets its own: 200 becomes
        // <T200>.
        if (name.empty()) {
            name = "T" + std::to_string(keycode.code);
            names += "\t<" + name + "> = " + std::to_string(keycode.code) + ";\n";
        }
        // The same keysym on two levels, so Shift cannot change what the key types.
        const std::string sym = keysymName(loans_[i]);
        symbols += "\tkey <" + name + "> { [ " + sym + ", " + sym + " ] };\n";
    }
    std::string text = layout_;
    // Defines the names that the key lines in xkb_symbols use; without them those lines would
    // refer to unknown keys.
    insertInSection(text, "xkb_keycodes", names);
    insertInSection(text, "xkb_symbols", symbols);
    return text;
}

}  // namespace tav
