#pragma once

#include <cstdint>

#include "platform/file_dialog_record.h"

namespace tav::win32 {

// GetOpenFileNameA or GetSaveFileNameA over the record; every field, the whole text buffers
// included, comes back into it whatever the result.
std::int32_t showFileDialog(FileDialogKind kind, OpenFileName& record);

}  // namespace tav::win32
