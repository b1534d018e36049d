#pragma once

#include <string>

#include "platform/locale.h"
#include "platform/toolkit.h"
#include "settings/ez_cfg.h"

namespace tav {

// Moves the window to the place stored under "left" and "top".
void RestoreWindowPosition(const EZ_CFG& cfg, Window& window, const Locale& locale);

// Stores the window's place under "left" and "top" and rewrites the settings file.
void SaveWindowPosition(EZ_CFG& cfg, const Window& window, const std::string& settingsFile,
                        const Locale& locale);

}  // namespace tav
