#include "platform/key_notation.h"

// Placeholder until the key notation parser lands.
namespace tav {
KeySequence parseKeys(std::string_view) { return {{}, "not yet supported"}; }
}  // namespace tav
