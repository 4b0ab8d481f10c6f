#pragma once
// Small PNG files for the preview tests: one colour each, with an alpha of their own.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

namespace velmora::testing {

// Writes a `width` x `height` PNG of one colour to folder/name and returns its path.
inline QString writePng(const QString& folder, const QString& name, int width, int height, QColor colour)
{
    QDir().mkpath(folder);
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = folder + QLatin1Char('/') + name;
    if (!image.save(path, "png"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace velmora::testing
