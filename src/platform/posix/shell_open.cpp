#include "platform/posix/shell_open.h"

// Placeholder until shell open lands.
namespace tav {
std::int32_t openWithShell(const std::string&, const std::string&) { return 0; }
}  // namespace tav
