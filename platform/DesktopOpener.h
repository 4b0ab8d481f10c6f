#pragma once
// Hands a web address or a local folder to the desktop (xdg-open) and tells when the desktop
// cannot open it.

#include <QUrl>

namespace velmora {

// Starts xdg-open on `target` and watches it for a moment: it ends within that moment with a
// failure code when no browser or file manager can open the target. Throws a Failure with
// the reason when xdg-open is missing or cannot start, or when it reports a failure; returns
// once it has succeeded or is still running (a program it started in the foreground).
// Nothing waits for the program that opens the target; it outlives this one.
// Without xdg-open, Qt's own ways of opening (BROWSER, desktop tools) are tried.
void OpenWithDesktop(const QUrl& target);

} // namespace velmora
