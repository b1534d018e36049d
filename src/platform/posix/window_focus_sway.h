#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/file_descriptor.h"
#include "platform/window_focus.h"

namespace tav {

// One node of sway's tree as far as the focus needs it.
struct SwayNode {
    std::int64_t id = 0;
    std::int64_t pid = 0;
    bool focused = false;
};

// Calls `each` for every object of a get_tree reply that has an "id"; false when the text is not
// the JSON that sway writes.
bool forEachSwayNode(std::string_view json, const std::function<void(const SwayNode&)>& each);

// The focus under sway, and the wlroots compositors that speak its IPC, at the socket $SWAYSOCK:
// the focused node's pid from the tree, and a focus command for a window of a launch.
class SwayWindowFocus : public WindowFocus {
public:
    explicit SwayWindowFocus(std::string socketPath);

    FocusOnLaunch find(const Launched& launched) override;
    void activate(const Launched& launched) override;

private:
    // The reply's payload; empty when the compositor cannot be reached or did not answer in time.
    std::string request(std::uint32_t type, std::string_view payload);
    std::optional<std::string> exchange(std::uint32_t type, std::string_view payload);
    bool connect();

    std::string socketPath_;
    std::optional<FileDescriptor> socket_;
    std::int64_t launchedNode_ = 0;  // the launch's window found by the last look
};

}  // namespace tav
