#pragma once

#include <cstdint>

#include "platform/file_dialog_record.h"

namespace tav::qt {

// The open or save dialog on QFileDialog, set up from the record; on acceptance the choice is written
// back into it as the Windows dialogs write it. Nonzero when the user accepted a file; 0 when the dialog
// was cancelled or its result does not fit the record's buffers.
std::int32_t showQtFileDialog(FileDialogKind kind, OpenFileName& record);

}  // namespace tav::qt
