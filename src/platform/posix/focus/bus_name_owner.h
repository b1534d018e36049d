#pragma once

#include <sys/types.h>

#include <string>

namespace tav {

// The process that owns a well-known name on the session bus, asked with a bound: the connection
// is made at the first question to that bus, and a bus that is gone or silent is not asked again. 0 while
// nobody owns the name (an activation still starting its application), or without a bus.
pid_t busNameOwner(const std::string& name);

}  // namespace tav
