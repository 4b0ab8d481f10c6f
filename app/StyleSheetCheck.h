#pragma once
// Whether a text is a style sheet Qt can parse. Qt itself only warns about a sheet it cannot
// parse and then draws without it, which would leave a broken skin unnoticed.

#include <QString>

namespace velmora {

// Applies `sheet` to a throwaway widget and watches for Qt's parse warning.
bool ParsesAsStyleSheet(const QString& sheet);

} // namespace velmora
