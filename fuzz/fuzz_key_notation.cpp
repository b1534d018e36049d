// Reads any text as a key sequence: it is read or refused with a reason, never a crash or a hang;
// checking gives the reading's refusal, the strokes come in bounded batches, and plain text without
// the notation's special characters types itself character for character.
#include "fuzz_input.h"
#include "platform/portable/key_notation.h"

using namespace tav;

namespace {

bool isPlain(std::string_view text) { return text.find_first_of("+^%~(){}[]") == std::string_view::npos; }

std::string typed(const std::vector<KeyStroke>& strokes) {
    std::string text;
    for (const KeyStroke& stroke : strokes) {
        FUZZ_CHECK(stroke.key != Key::Character || !stroke.character.empty());
        if (stroke.key == Key::Character && !stroke.shift && !stroke.control && !stroke.alt) text += stroke.character;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = asText(data, size);
    const Result<std::vector<KeyStroke>> keys = parseKeys(text);
    FUZZ_CHECK(checkKeys(text).reason() == keys.status().reason());
    std::size_t streamed = 0;
    readKeys(text, [&](std::span<const KeyStroke> batch) {
        FUZZ_CHECK(!batch.empty() && batch.size() <= kKeyBatch);
        streamed += batch.size();
        return true;
    });
    FUZZ_CHECK(!keys.ok() || streamed == keys->size());
    const std::string characters = keys.ok() ? typed(*keys) : std::string{};
    if (isPlain(text)) {
        FUZZ_CHECK(keys.ok());
        FUZZ_CHECK(characters == text);
    }
    return 0;
}
