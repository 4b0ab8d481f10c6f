#pragma once
// Small files, shared by the tests that build trees.

#include <QByteArray>
#include <QString>

namespace velmora::testing {

// Writes `bytes` to `path`, making its folder first, and returns the path. A file that
// cannot be written ends the test program with a message naming it.
QString writeFile(const QString& path, const QByteArray& bytes = "x");

} // namespace velmora::testing
