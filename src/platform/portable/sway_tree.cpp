/*
 * Walks the JSON text once by recursive descent, without building a tree. value() picks a reader
 * by the first character, object() and array() call it back for what they hold, and all move the
 * shared at_ forward. The first false ends the whole walk, but nodes handed to the callback before
 * it are not taken back.
 */
#include "platform/portable/sway_tree.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace tav {

namespace {

// Bounds the recursion, so that deeply nested text fails instead of using up the stack.
constexpr int kDeepestJson = 256;

// A reader of the JSON that sway writes: only what a node's "id", "pid" and "focused" need is kept.
class JsonNodes {
public:
    JsonNodes(std::string_view text, const std::function<void(const SwayNode&)>& each) : text_{text}, each_{each} {}

    bool read() {
        if (!value(0)) return false;
        // Blanks alone may follow the one value: "{} x" gives false, although its object was read.
        blanks();
        return at_ == text_.size();
    }

private:
    void blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    bool take(char c) {
        blanks();
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    // Escapes are stepped over, not decoded: no name that matters holds one.
    std::optional<std::string_view> string() {
        if (!take('"')) return std::nullopt;
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
        // A backslash as the last byte moves at_ one past the size, hence >= and not ==.
        if (at_ >= text_.size()) return std::nullopt;
        // The length is taken before at_ steps over the closing quote, so the quote is left out.
        return text_.substr(start, at_++ - start);
    }
    bool word(std::string_view expected) {
        if (text_.substr(at_, expected.size()) != expected) return false;
        at_ += expected.size();
        return true;
    }
    std::optional<double> number() {
        const std::size_t start = at_;
        while (at_ < text_.size() && std::strchr("+-0123456789.eE", text_[at_])) ++at_;
        if (at_ == start) return std::nullopt;
        // strtod needs a terminated string, which a view does not promise.
        return std::strtod(std::string{text_.substr(start, at_ - start)}.c_str(), nullptr);
    }
    bool object(int depth) {
        SwayNode node;
        bool hasId = false;
        if (take('}')) return true;
        do {
            const auto name = string();
            if (!name || !take(':')) return false;
            // Skipped before the start is noted, so that the text kept below begins with the value
            // itself.
            blanks();
            const std::size_t start = at_;
            if (!value(depth + 1)) return false;
            // The raw text of the value; a string would keep its quotes.
            const std::string_view read = text_.substr(start, at_ - start);
            if (*name == "id") {
                hasId = true;
                node.id = std::strtoll(std::string{read}.c_str(), nullptr, 10);
            } else if (*name == "pid") {
                node.pid = std::strtoll(std::string{read}.c_str(), nullptr, 10);
            } else if (*name == "focused") {
                node.focused = read == "true";
            }
        } while (take(','));
        if (!take('}')) return false;
        // Members come in any order, so the node is complete only at its closing brace.
        if (hasId) each_(node);
        return true;
    }
    bool array(int depth) {
        if (take(']')) return true;
        do {
            if (!value(depth + 1)) return false;
        } while (take(','));
        return take(']');
    }
    bool value(int depth) {
        if (depth > kDeepestJson) return false;
        blanks();
        if (at_ >= text_.size()) return false;
        switch (text_[at_]) {
        // The opening bracket is consumed here; object() and array() begin just after it.
        case '{': ++at_; return object(depth);
        case '[': ++at_; return array(depth);
        case '"': return string().has_value();
        case 't': return word("true");
        case 'f': return word("false");
        case 'n': return word("null");
        default: return number().has_value();
        }
    }

    std::string_view text_;
    const std::function<void(const SwayNode&)>& each_;
    std::size_t at_ = 0;
};

}  // namespace

bool forEachSwayNode(std::string_view json, const std::function<void(const SwayNode&)>& each) {
    return JsonNodes{json, each}.read();
}

}  // namespace tav
