#include "Thumbnails.h"

#include "PngHeader.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QPainter>

namespace velmora {

namespace {

constexpr int CheckerSquare = 8;

// The picture over a checkerboard of light greys, as image viewers show transparency.
QImage overCheckerboard(const QImage& picture)
{
    QImage board(picture.size(), QImage::Format_RGB32);
    QPainter painter(&board);
    for (int y = 0; y < board.height(); y += CheckerSquare) {
        for (int x = 0; x < board.width(); x += CheckerSquare) {
            const bool dark = ((x / CheckerSquare) + (y / CheckerSquare)) % 2 != 0;
            painter.fillRect(x, y, CheckerSquare, CheckerSquare, dark ? QColor(0xCC, 0xCC, 0xCC) : QColor(0xFF, 0xFF, 0xFF));
        }
    }
    painter.drawImage(0, 0, picture);
    return board;
}

} // namespace

Thumbnail MakeThumbnail(const QString& path)
{
    Thumbnail thumbnail;
    QString why;
    const std::optional<png2swf::PngHeader> header = ReadPngHeader(path, &why);
    if (!header) {
        thumbnail.line = why;
        return thumbnail;
    }
    const QString size = QLocale().formattedDataSize(QFileInfo(path).size(), 1, QLocale::DataSizeTraditionalFormat);
    thumbnail.line = QStringLiteral("%1 x %2, %3, %4").arg(header->width).arg(header->height).arg(ColourText(*header), size);

    QImageReader reader(path, "png");
    QSize shown(int(header->width), int(header->height));
    if (shown.width() > ThumbnailLongerSide || shown.height() > ThumbnailLongerSide)
        shown.scale(ThumbnailLongerSide, ThumbnailLongerSide, Qt::KeepAspectRatio);
    reader.setScaledSize(shown.expandedTo(QSize(1, 1)));
    const QImage picture = reader.read();
    if (picture.isNull()) {
        thumbnail.line += QStringLiteral(" (cannot be decoded: ") + reader.errorString() + QLatin1Char(')');
        return thumbnail;
    }
    thumbnail.picture = overCheckerboard(picture);
    return thumbnail;
}

ThumbnailCache::ThumbnailCache(int capacity, QObject* parent)
    : QObject(parent)
    , made_(capacity)
{
    workers_.setMaxThreadCount(1);
}

ThumbnailCache::~ThumbnailCache()
{
    workers_.clear();
    workers_.waitForDone();
}

QString ThumbnailCache::keyOf(const QString& path)
{
    const QFileInfo info(path);
    return path + QLatin1Char('\n') + QString::number(info.size()) + QLatin1Char('\n')
           + QString::number(info.lastModified().toMSecsSinceEpoch());
}

std::optional<Thumbnail> ThumbnailCache::find(const QString& path)
{
    const QString key = keyOf(path);
    if (const Thumbnail* made = made_.object(key))
        return *made;
    if (making_.contains(key))
        return std::nullopt;
    making_.insert(key);
    workers_.start([this, path, key] {
        Thumbnail thumbnail = MakeThumbnail(path);
        QMetaObject::invokeMethod(
            this,
            [this, path, key, thumbnail = std::move(thumbnail)] {
                making_.remove(key);
                made_.insert(key, new Thumbnail(thumbnail));
                emit ready(path);
            },
            Qt::QueuedConnection);
    });
    return std::nullopt;
}

} // namespace velmora
