#pragma once

#include <QMargins>
#include <QWidget>

namespace tav::qt {

// The frame the window manager will put round a window with these flags, asked for before any is
// mapped (_NET_REQUEST_FRAME_EXTENTS): only so can a frame edge and a client edge be mixed in one
// place. A probe window of its own is asked about: Qt places a native window that knows its frame
// early otherwise than one that does not. None on a platform other than X11 or under a window
// manager that does not answer.
QMargins frameExtentsBeforeMap(Qt::WindowFlags flags);

}  // namespace tav::qt
