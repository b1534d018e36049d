#pragma once

#include <chrono>

namespace tav {

// The elapsed-time clock of every wait.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::steady_clock::time_point now() const = 0;
};

}  // namespace tav
