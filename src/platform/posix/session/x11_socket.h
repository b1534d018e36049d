#pragma once

#include <memory>
#include <string>

#include "platform/posix/files/file_descriptor.h"
#include "platform/status.h"

namespace tav {

// A socket connected to the X server of a display name, and what the server's setup needs from us.
struct X11Socket {
    std::unique_ptr<FileDescriptor> socket;
    int screen = 0;
    std::string authName;  // empty: no authorization is known for the display
    std::string authData;
};

// Connects to the display (":1", "unix:1.0", "host:0", "/path/of/socket:0") as xcb_connect would, with
// the user's X authority, but never waits beyond kDisplayAnswerLimit or a stop of the run.
Result<std::unique_ptr<X11Socket>> connectX11Socket(const std::string& display);

}  // namespace tav
