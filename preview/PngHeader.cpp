#include "PngHeader.h"

#include <QFile>
#include <QFileInfo>

namespace velmora {

namespace {

quint32 bigEndian32(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

std::optional<PngHeader> refuse(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

} // namespace

std::optional<PngHeader> ReadPngHeader(const QString& path, QString* why)
{
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(why, QStringLiteral("File not found"));
    if (info.isDir())
        return refuse(why, QStringLiteral("A folder, not a PNG image"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(why, QStringLiteral("Cannot be read: ") + file.errorString());
    // Signature (8), IHDR length (4) and type (4), width, height, bit depth, colour type.
    const QByteArray head = file.read(26);
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (head.size() < 26 || !head.startsWith(signature) || head.mid(12, 4) != "IHDR")
        return refuse(why, QStringLiteral("Not a PNG image"));
    PngHeader header;
    const quint32 width = bigEndian32(head.constData() + 16);
    const quint32 height = bigEndian32(head.constData() + 20);
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff)
        return refuse(why, QStringLiteral("Not a PNG image"));
    header.width = int(width);
    header.height = int(height);
    header.bitDepth = static_cast<unsigned char>(head.at(24));
    header.colourType = static_cast<unsigned char>(head.at(25));
    return header;
}

QString ColourText(const PngHeader& header)
{
    QString type;
    switch (header.colourType) {
    case 0: type = QStringLiteral("greyscale"); break;
    case 2: type = QStringLiteral("RGB"); break;
    case 3: type = QStringLiteral("indexed"); break;
    case 4: type = QStringLiteral("greyscale + alpha"); break;
    case 6: type = QStringLiteral("RGBA"); break;
    default: type = QStringLiteral("colour type %1").arg(header.colourType); break;
    }
    return type + QStringLiteral(" %1-bit").arg(header.bitDepth);
}

} // namespace velmora
