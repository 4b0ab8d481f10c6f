#pragma once
// Lets the window handle its pending events (painting, clicks, typing) and returns.
// Long work on the user-interface thread calls it between steps; other handlers may
// run inside it.

#include <QCoreApplication>

namespace velmora {

inline void DoEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace velmora
