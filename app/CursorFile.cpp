#include "CursorFile.h"

#include "Failure.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace velmora {

QCursor LoadCursorFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("File not found: ") + path, error::FileNotFound);
    const QByteArray bytes = file.readAll();

    // Header: reserved (2 bytes), type (2 = cursor, 1 = icon), count; then 16-byte
    // entries whose bytes 4 to 7 hold a cursor's hot spot.
    const auto word = [&](int offset) {
        return qFromLittleEndian<quint16>(bytes.constData() + offset);
    };
    const bool isCursor = bytes.size() >= 22 && word(0) == 0 && word(2) == 2 && word(4) >= 1;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, isCursor ? "cur" : QByteArray());
    const QImage image = reader.read();
    if (image.isNull())
        throw failure(error::InvalidPicture);
    const int hotX = isCursor ? word(10) : -1;
    const int hotY = isCursor ? word(12) : -1;
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

} // namespace velmora
