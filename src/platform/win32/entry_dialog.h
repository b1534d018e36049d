#pragma once

#include <windows.h>

#include <string>

#include "platform/toolkit.h"

namespace tav::win32 {

// The dialog that edits one launch entry, modal over `owner`: its three inputs under their labels,
// a browse button beside the path, OK and Cancel. OK stays open on a refusal, which a message box
// shows. True when it ended with OK, the fields written back.
bool runEntryDialog(HWND owner, HINSTANCE instance, const std::string& appTitle, EntryDialog& dialog);

}  // namespace tav::win32
