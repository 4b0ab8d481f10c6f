#pragma once
// The modal folder chooser as the program's callers want it.

#include "Platform.h"

#include <QString>

class QWidget;

namespace velmora {

// Shows the platform's folders-only chooser with the caller's title, starting at
// startFolder (the chooser's own default when that is empty or missing). Returns the
// chosen folder without a trailing "/" (the root "/" keeps it), or "" on cancel.
QString BrowseForFolder(Platform& platform, QWidget* owner, const QString& title,
                        const QString& startFolder);

} // namespace velmora
