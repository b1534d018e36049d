#pragma once

#include <QIcon>

namespace tav::qt {

// The program's icon: 32 by 32 pixels in the 16 standard colours, a list with a start arrow.
QIcon programIcon();

}  // namespace tav::qt
