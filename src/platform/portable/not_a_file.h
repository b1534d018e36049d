#pragma once

#include <string>

namespace tav {

// What stands at a file's path when it is no ordinary file and no folder; such a thing is never
// read, truncated or replaced by a file.
enum class NotAFile { Device, Pipe, Socket, DanglingLink, LinkLoop };

// The reason a failure gives, to follow the file's name: "it is a device, not a file".
std::string notAFileReason(NotAFile what);

}  // namespace tav
