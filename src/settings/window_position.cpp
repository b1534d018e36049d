#include "settings/window_position.h"

// Placeholder until the window position memory lands.
namespace tav {
void RestoreWindowPosition(const EZ_CFG&, Window&, const Locale&) {}
void SaveWindowPosition(EZ_CFG&, const Window&, const std::string&, const Locale&) {}
}  // namespace tav
