#pragma once

#include <QString>
#include <string_view>

namespace tav::qt {

// The program's texts are UTF-8 bytes; Qt shows them as QString.
inline QString fromBytes(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tav::qt
