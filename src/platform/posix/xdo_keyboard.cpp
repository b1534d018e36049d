#include "platform/posix/xdo_keyboard.h"

// Placeholder until key injection lands.
namespace tav {
struct XdoKeyboard::Connection {};
XdoKeyboard::XdoKeyboard() = default;
XdoKeyboard::~XdoKeyboard() = default;
Status XdoKeyboard::send(const std::vector<KeyStroke>&) { return Status::failure("keys are not supported yet"); }
}  // namespace tav
