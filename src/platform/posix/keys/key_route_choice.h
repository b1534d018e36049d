#pragma once

#include <memory>

#include "platform/posix/keys/key_route.h"

namespace tav {

// The route that this session offers, looked up at the first keys of a run: on a Wayland session a
// native one where the compositor offers it (XTest reaches only Xwayland windows), XTest on an X11
// session or where no native route exists, or a route that refuses with the reason. TAVROLIN_KEY_ROUTE
// (xtest, virtual-keyboard, kwin, portal) forces one; an unknown value is refused.
std::unique_ptr<KeyRoute> chooseKeyRoute();

}  // namespace tav
