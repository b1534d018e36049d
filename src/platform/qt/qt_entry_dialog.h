#pragma once

#include <QWidget>

#include "platform/toolkit.h"

namespace tav::qt {

// The dialog that edits one launch entry, modal over `parent`: its three inputs under their
// labels, a browse button beside the path, OK and Cancel. OK stays open on a refusal, which a
// message box shows. True when it ended with OK, the fields written back.
bool runEntryDialog(QWidget* parent, const std::string& appTitle, EntryDialog& dialog);

}  // namespace tav::qt
