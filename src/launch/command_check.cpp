/*
 * Expands a command to its key sequence and stops at the first check that fails, handing that
 * status back.
 */
#include "launch/command_check.h"

#include <span>
#include <string>

#include "launch/log_lines.h"
#include "platform/portable/key_notation.h"

namespace tav {

Status checkCommandTypable(std::string_view command, Keyboard& keyboard, const std::function<bool()>& goOn) {
    const std::string sequence = keySequenceOf(command);
    if (const Status read = checkKeys(sequence); !read) return read;
    // An empty batch probes the route alone; any failure becomes unavailable, so callers can tell
    // it from a refused command.
    if (const Status route = keyboard.checkTypable({}); !route) return Status::unavailable(route.reason());
    Status typable = Status::success();
    readKeys(sequence, [&](std::span<const KeyStroke> batch) {
        typable = keyboard.checkTypable(batch);
        if (typable && !goOn()) typable = Status::stopped("the window closed");
        return typable.ok();
    });
    return typable;
}

}  // namespace tav
