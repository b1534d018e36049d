#pragma once

#include <string>
#include <string_view>

namespace tav {

// Held by one automatic run of a data folder, so that a second run started meanwhile (a login
// that starts the program twice) launches nothing; released when it goes.
class RunLock {
public:
    virtual ~RunLock() = default;
};

// The name a platform gives its lock of the data folder: one name for one folder's text, a
// file name and a kernel object name alike.
std::string runLockName(std::string_view dataFolder);

}  // namespace tav
