/*
 * Turns a key sequence into strokes, or only checks it, in one pass from left to right. Each entry
 * point runs the same reader, so checking and typing refuse the same sequences for the same
 * reasons. The reader gathers modifiers until a key or a group uses them, fills a batch with
 * strokes and hands it over when it is full. A refusal or a stop by the receiver ends the pass.
 */
#include "platform/portable/key_notation.h"

#include <algorithm>
#include <optional>

#include "platform/portable/utf8.h"

namespace tav {

namespace {

// Far more than any window needs, and few enough that a mistyped count cannot stall the program.
constexpr int kMaxRepeat = 10000;

struct KeyName {
    std::string_view name;
    Key key;
};

// Names stand here in upper case, because keyNamed folds only the typed name before comparing.
constexpr KeyName kKeyNames[] = {
    {"BACKSPACE", Key::Backspace}, {"BS", Key::Backspace},      {"BKSP", Key::Backspace},
    {"BREAK", Key::Break},         {"CAPSLOCK", Key::CapsLock}, {"DELETE", Key::Delete},
    {"DEL", Key::Delete},          {"DOWN", Key::Down},         {"END", Key::End},
    {"ENTER", Key::Enter},         {"ESC", Key::Escape},        {"HELP", Key::Help},
    {"HOME", Key::Home},           {"INSERT", Key::Insert},     {"INS", Key::Insert},
    {"LEFT", Key::Left},           {"NUMLOCK", Key::NumLock},   {"PGDN", Key::PageDown},
    {"PGUP", Key::PageUp},         {"PRTSC", Key::PrintScreen}, {"RIGHT", Key::Right},
    {"SCROLLLOCK", Key::ScrollLock}, {"TAB", Key::Tab},         {"UP", Key::Up},
    {"F1", Key::F1},   {"F2", Key::F2},   {"F3", Key::F3},   {"F4", Key::F4},
    {"F5", Key::F5},   {"F6", Key::F6},   {"F7", Key::F7},   {"F8", Key::F8},
    {"F9", Key::F9},   {"F10", Key::F10}, {"F11", Key::F11}, {"F12", Key::F12},
    {"F13", Key::F13}, {"F14", Key::F14}, {"F15", Key::F15}, {"F16", Key::F16},
    {"ADD", Key::Add}, {"SUBTRACT", Key::Subtract}, {"MULTIPLY", Key::Multiply}, {"DIVIDE", Key::Divide},
};

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::optional<Key> keyNamed(std::string_view name) {
    for (const KeyName& known : kKeyNames)
        if (std::ranges::equal(name, known.name, [](char a, char b) { return upperAscii(a) == b; }))
            return known.key;
    return std::nullopt;
}

// The bytes of the character at `at`: a valid UTF-8 sequence is one character, any other byte stands alone.
std::size_t characterLength(std::string_view text, std::size_t at) {
    const std::optional<Utf8Character> character = decodeUtf8(text, at);
    return character ? character->length : 1;
}

// Digits only, so a sign, a space or an empty text gives nothing, while 0 is a valid count. The
// limit is tested after each digit, so count never passes 100009 and cannot overflow, however long
// the text.
std::optional<int> repeatCount(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int count = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        count = count * 10 + (c - '0');
        if (count > kMaxRepeat) return std::nullopt;
    }
    return count;
}

struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;

    bool any() const { return shift || control || alt; }
    // Modifiers only add up: an inner group cannot release what an outer one holds.
    Modifiers with(const Modifiers& other) const {
        return {shift || other.shift, control || other.control, alt || other.alt};
    }
};

// Reads one sequence from left to right; groups are kept on a stack, so no input can exhaust the call stack.
class SequenceReader {
public:
    // Without `take` the sequence is only checked: no stroke is made.
    SequenceReader(std::string_view text, const StrokeBatches* take) : text_{text}, take_{take} {
        if (take_) batch_.reserve(kKeyBatch);
    }

    Status read() {
        while (at_ < text_.size() && readItem()) {
        }
        // A stop by the receiver counts as success, and must be answered first: the rest was not
        // read, so an open group proves nothing.
        if (stopped_) return Status::success();
        if (refusal_.empty() && pending_.any()) refuse("a modifier with nothing after it");
        if (refusal_.empty() && groups_.size() > 1) refuse("unbalanced parentheses: a \"(\" is not closed");
        if (!refusal_.empty()) return Status::failure(std::move(refusal_));
        // Strokes left over from the last full batch go out here. After a refusal they are
        // dropped, though earlier full batches have already gone.
        if (!batch_.empty()) handOver();
        return Status::success();
    }

private:
    bool readItem() {
        const char c = text_[at_];
        switch (c) {
        case '+': return holdNext(&Modifiers::shift);
        case '^': return holdNext(&Modifiers::control);
        case '%': return holdNext(&Modifiers::alt);
        case '(': return openGroup();
        case ')': return closeGroup();
        case '{': return readBraced();
        case '}': return refuse("unbalanced braces: a \"}\" without its \"{\"");
        case '~':
            ++at_;
            return press(Key::Enter, {}, 1);
        default: {
            const std::size_t length = characterLength(text_, at_);
            const std::string_view character = text_.substr(at_, length);
            at_ += length;
            return press(Key::Character, character, 1);
        }
        }
    }

    bool holdNext(bool Modifiers::*modifier) {
        pending_.*modifier = true;
        ++at_;
        return true;
    }

    bool openGroup() {
        // The group stores the sum of all that is held around it, so in "+(a^(b))" the b gets
        // Shift and Ctrl. Clearing pending_ afterwards leaves the modifiers to the group alone,
        // and they end with it.
        groups_.push_back(held());
        pending_ = {};
        ++at_;
        return true;
    }

    bool closeGroup() {
        if (pending_.any()) return refuse("a modifier with nothing after it");
        // The bottom entry is never popped, which is why held() can read the top of the stack
        // without a test.
        if (groups_.size() == 1) return refuse("unbalanced parentheses: a \")\" without its \"(\"");
        groups_.pop_back();
        ++at_;
        return true;
    }

    // {NAME} or {NAME n}; "{}}" and "{} n}" are the right brace itself.
    bool readBraced() {
        const std::size_t start = at_ + 1;
        if (start >= text_.size()) return refuse("unbalanced braces: a \"{\" is not closed");
        std::size_t searchFrom = start;
        // A right brace straight after the left one is either the key itself or an empty name. For
        // "{}}" and "{} 3}" the search for the closing brace starts one byte later, so the content
        // becomes "}" or "} 3".
        if (text_[start] == '}') {
            const bool quotesBrace = start + 1 < text_.size() && (text_[start + 1] == '}' || text_[start + 1] == ' ');
            if (!quotesBrace) return refuse("empty key name {}");
            searchFrom = start + 1;
        }
        const std::size_t end = text_.find('}', searchFrom);
        if (end == std::string_view::npos) return refuse("unbalanced braces: a \"{\" is not closed");
        const std::string_view content = text_.substr(start, end - start);
        at_ = end + 1;

        // The content has at least one byte here, and the search skips the first, so a space can
        // be the key: "{  3}" has the name " " and the count 3.
        const std::size_t space = content.find(' ', 1);
        const std::string_view name = content.substr(0, space);
        int count = 1;
        if (space != std::string_view::npos) {
            const std::string_view countText = content.substr(space + 1);
            const std::optional<int> repeat = repeatCount(countText);
            if (!repeat)
                return refuse("repeat count \"" + std::string{countText} + "\" is not a whole number from 0 to " +
                              std::to_string(kMaxRepeat));
            count = *repeat;
        }
        if (const std::optional<Key> key = keyNamed(name)) return press(*key, {}, count);
        // Any single character may stand in braces, which is how the notation's own signs are
        // typed: "{+}" gives a plus, not Shift.
        if (characterLength(name, 0) == name.size()) return press(Key::Character, name, count);
        return refuse("unknown key name \"" + std::string{name} + "\"");
    }

    bool press(Key key, std::string_view character, int count) {
        // Pending modifiers serve one key, so they are read before being cleared: in "+ab" only
        // the a gets Shift. A count of 0 uses them up as well.
        const Modifiers modifiers = held();
        pending_ = {};
        // A check ends here, before the loop, so its cost does not depend on the count.
        if (!take_) return true;
        for (int i = 0; i < count; ++i) {
            batch_.push_back({key, std::string{character}, modifiers.shift, modifiers.control, modifiers.alt});
            // False without a refusal ends the loop in read(), which then finds stopped_ set.
            if (batch_.size() == kKeyBatch && !handOver()) return false;
        }
        return true;
    }

    bool handOver() {
        // take_ is not null here: only a reader that has it puts strokes into batch_, and an empty
        // batch is never handed over.
        stopped_ = !(*take_)(batch_);
        batch_.clear();
        return !stopped_;
    }

    Modifiers held() const { return groups_.back().with(pending_); }

    bool refuse(std::string reason) {
        refusal_ = std::move(reason);
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::vector<Modifiers> groups_{Modifiers{}};  // the modifiers each open group holds; the bottom one is none
    Modifiers pending_;                          // for the next key or group
    const StrokeBatches* take_;
    std::vector<KeyStroke> batch_;
    bool stopped_ = false;
    std::string refusal_;
};

}  // namespace

Status readKeys(std::string_view sequence, const StrokeBatches& take) {
    return SequenceReader{sequence, &take}.read();
}

Status checkKeys(std::string_view sequence) { return SequenceReader{sequence, nullptr}.read(); }

Result<std::vector<KeyStroke>> parseKeys(std::string_view sequence) {
    std::vector<KeyStroke> strokes;
    const Status read = readKeys(sequence, [&](std::span<const KeyStroke> batch) {
        // The strokes must be copied, as the reader clears its batch once this returns.
        strokes.insert(strokes.end(), batch.begin(), batch.end());
        return true;
    });
    if (!read) return Result<std::vector<KeyStroke>>::failure(read);
    return strokes;
}

}  // namespace tav
