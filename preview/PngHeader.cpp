#include "PngHeader.h"

#include "Paths.h"

#include "failure.h"

#include <QFile>

namespace velmora {

namespace {

std::optional<png2swf::PngHeader> refuse(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

} // namespace

std::optional<png2swf::PngHeader> ReadPngHeader(const QString& path, QString* why)
{
    if (!FileExists(path))
        return refuse(why, QStringLiteral("File not found"));
    if (IsFolder(path))
        return refuse(why, QStringLiteral("A folder, not a PNG image"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(why, QStringLiteral("Cannot be read: ") + file.errorString());
    const QByteArray head = file.read(qint64(png2swf::kPngHeaderSize));
    try {
        return png2swf::read_png_header(reinterpret_cast<const std::uint8_t*>(head.constData()),
                                        std::size_t(head.size()));
    } catch (const png2swf::Failure&) {
        return refuse(why, QStringLiteral("Not a PNG image"));
    }
}

QString ColourText(const png2swf::PngHeader& header)
{
    QString type;
    switch (header.colour_type) {
    case png2swf::kGrey: type = QStringLiteral("greyscale"); break;
    case png2swf::kRgb: type = QStringLiteral("RGB"); break;
    case png2swf::kPalette: type = QStringLiteral("indexed"); break;
    case png2swf::kGreyAlpha: type = QStringLiteral("greyscale + alpha"); break;
    case png2swf::kRgba: type = QStringLiteral("RGBA"); break;
    default: type = QStringLiteral("colour type %1").arg(int(header.colour_type)); break;
    }
    return type + QStringLiteral(" %1-bit").arg(int(header.bit_depth));
}

} // namespace velmora
