#pragma once

#include <memory>
#include <string>

#include "platform/run_lock.h"
#include "platform/status.h"

namespace tav {

// The automatic run's lock of a data folder: a file in the runtime folder ($XDG_RUNTIME_DIR),
// named after the data folder as its links resolve, locked for as long as the run lasts. The file
// stays; only the lock comes and goes, so no run can remove another's. Without a runtime folder
// the data folder itself is locked.
Result<std::unique_ptr<RunLock>> lockAutomaticRunIn(const std::string& runtimeFolder, const std::string& dataFolder);

}  // namespace tav
