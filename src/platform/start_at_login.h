#pragma once

#include <string>

#include "platform/status.h"

namespace tav {

// What a change of the start at login did.
struct LoginChange {
    enum class Outcome { Registered, Removed, WasNotSet };
    Outcome outcome;
    // Registered: why the session will not start what was written; empty when it will.
    std::string wontStart = {};
};

// The program's registration to start with -auto at login.
class StartAtLogin {
public:
    virtual ~StartAtLogin() = default;

    // Where starting at login is registered: the autostart file, or the Run key's value.
    virtual std::string startAtLoginPlace() const = 0;
    // Registers the running program to start with -auto at login, or removes that registration.
    virtual Result<LoginChange> setStartAtLogin(bool enabled) = 0;
};

}  // namespace tav
