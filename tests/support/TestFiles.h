#pragma once
// Small files, shared by the tests that build trees.

#include <QByteArray>
#include <QString>

namespace velmora::testing {

// Writes `bytes` to `path`, making its folder first, and returns the path. A file that
// cannot be written ends the test program with a message naming it.
QString writeFile(const QString& path, const QByteArray& bytes = "x");

// Writes a shell script to `path` that only its owner may run, and returns the path.
QString writeProgram(const QString& path, const QByteArray& script);

} // namespace velmora::testing
