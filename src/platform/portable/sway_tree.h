#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace tav {

// One node of sway's tree (its IPC's get_tree reply) as far as the focus needs it.
struct SwayNode {
    std::int64_t id = 0;
    std::int64_t pid = 0;
    bool focused = false;
};

// Calls `each` for every object of a get_tree reply that has an "id", innermost first; false when
// the text is not JSON of the shape that sway writes (or nests deeper than any tree of sway's).
bool forEachSwayNode(std::string_view json, const std::function<void(const SwayNode&)>& each);

}  // namespace tav
