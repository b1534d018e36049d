#include "settings/ez_cfg.h"

// Placeholder until the settings store lands.
namespace tav {
EZ_CFG::EZ_CFG(FileSystem& files, const Locale& locale) : files_{files}, locale_{locale} {}
std::int32_t EZ_CFG::ReadCFG(const std::string&) { initialized_ = true; return 0; }
std::string EZ_CFG::GetValue(std::string_view, bool Numerical) const { return Numerical ? "0" : ""; }
bool EZ_CFG::WriteCFG(const std::string&) { return false; }
void EZ_CFG::InitCFG() { initialized_ = true; }
bool EZ_CFG::AddToCFG(std::string_view, std::string_view) { return false; }
}  // namespace tav
