#pragma once
#include <QCursor>
#include <QString>

namespace velmora {

// Loads a Windows cursor (.cur) or icon (.ico) file as a pointer, with the cursor's
// own hot spot. Throws a Failure when the file cannot be read as a picture.
QCursor LoadCursorFile(const QString& path);

} // namespace velmora
