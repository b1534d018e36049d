// Reads any text as sway's tree: it is read or refused, never a crash or a hang, and only objects
// with an id are handed on.
#include "fuzz_input.h"
#include "platform/portable/sway_tree.h"

using namespace tav;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = asText(data, size);
    std::size_t nodes = 0;
    forEachSwayNode(text, [&](const SwayNode&) { ++nodes; });
    // Every node is an object of its own: at least its braces and "id": beside what it holds.
    FUZZ_CHECK(nodes * 7 <= text.size());
    return 0;
}
