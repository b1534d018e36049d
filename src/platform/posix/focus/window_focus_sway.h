#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/files/file_descriptor.h"
#include "platform/window_focus.h"

namespace tav {

// The focus under sway, and the wlroots compositors that speak its IPC, at the socket $SWAYSOCK:
// the focused node's pid from the tree, and a focus command for a window of a launch.
class SwayWindowFocus : public WindowFocus {
public:
    explicit SwayWindowFocus(std::string socketPath);

    FoundWindow find(const Launched& launched) override;
    // The found window is a node id of the tree.
    void activate(const FoundWindow& found) override;

private:
    // The reply's payload; empty when the compositor cannot be reached or did not answer in time.
    std::string request(std::uint32_t type, std::string_view payload);
    std::optional<std::string> exchange(std::uint32_t type, std::string_view payload);
    bool connect();

    std::string socketPath_;
    std::optional<FileDescriptor> socket_;
};

}  // namespace tav
