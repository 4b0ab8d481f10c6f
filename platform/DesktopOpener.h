#pragma once
// Hands a web address or a local folder to the desktop (xdg-open) and tells when the desktop
// cannot open it.

#include "Platform.h"

#include <QUrl>

class QObject;

namespace velmora {

// Starts xdg-open on `target` and returns at once; nothing waits for it. Its end arrives
// later as an event: when it ends within a moment with a failure code (no browser or file
// manager can open the target), `failed` is called then with the reason. A later end is
// the end of a program it kept in the foreground, and is no failure. When xdg-open is
// missing or cannot start, `failed` is called before this returns. Without xdg-open, Qt's
// own ways of opening (BROWSER, desktop tools) are tried. `failed` is not called once
// `context` is gone. xdg-open is reaped whenever it ends, so it leaves no zombie.
void OpenWithDesktop(const QUrl& target, QObject* context, const OpenFailed& failed);

} // namespace velmora
