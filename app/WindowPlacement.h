#pragma once
// Where the main window opens on a screen.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace velmora {

// The top-left corner for a window of `size` on a screen whose free area is `available`:
// centred, but never above or left of that area. A window larger than the area (a small
// screen, or a large scale factor) thus keeps its title bar on the screen, so it can be
// moved, and shows as much as fits from its top, where the controls are.
QPoint WindowPosition(const QSize& size, const QRect& available);

} // namespace velmora
