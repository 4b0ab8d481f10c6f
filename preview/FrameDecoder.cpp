#include "FrameDecoder.h"

#include "PngHeader.h"
#include "converter.h"

#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace velmora {

namespace {

// True when every pixel of the row has alpha 255. Two pixels to a 64-bit word, four words
// at a time, ANDed without branches: a 1920-pixel row in well under a microsecond.
bool rowOpaque(const QRgb* pixel, int width)
{
    constexpr quint64 Alphas = 0xFF000000FF000000ull;
    quint64 all[4] = {~0ull, ~0ull, ~0ull, ~0ull};
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        quint64 words[4];
        std::memcpy(words, pixel + x, sizeof words);
        for (int i = 0; i < 4; ++i)
            all[i] &= words[i];
    }
    QRgb rest = 0xFF000000u;
    for (; x < width; ++x)
        rest &= pixel[x];
    return ((all[0] & all[1] & all[2] & all[3]) & Alphas) == Alphas && (rest >> 24) == 0xFFu;
}

// True when no pixel lets the background through.
bool isOpaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    if (image.format() != QImage::Format_ARGB32)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        if (!rowOpaque(reinterpret_cast<const QRgb*>(image.constScanLine(y)), image.width()))
            return false;
    }
    return true;
}

} // namespace

QPoint StagePlacement(const QSize& stage, const QSize& image)
{
    // As png2swf places it; a stage smaller than the image puts it at the corner.
    const auto along = [](int stageSide, int imageSide) {
        return int(png2swf::centred_offset(std::uint32_t(std::max(stageSide, imageSide)), std::uint32_t(imageSide)));
    };
    return QPoint(along(stage.width(), image.width()), along(stage.height(), image.height()));
}

PreviewFrame DrawPreviewFrame(const QString& path, const QSize& stage, double scale)
{
    PreviewFrame frame;
    if (!ReadPngHeader(path, &frame.problem))
        return frame;
    QImageReader reader(path, "png");
    QImage image = reader.read();
    if (image.isNull()) {
        frame.problem = QStringLiteral("Cannot be decoded: ") + reader.errorString();
        return frame;
    }
    const QPoint at = StagePlacement(stage, image.size());
    const QPoint shownAt(int(std::lround(at.x() * scale)), int(std::lround(at.y() * scale)));
    const QPoint shownEnd(int(std::lround((at.x() + image.width()) * scale)),
                          int(std::lround((at.y() + image.height()) * scale)));
    const QSize shown(std::max(1, shownEnd.x() - shownAt.x()), std::max(1, shownEnd.y() - shownAt.y()));
    if (shown == image.size() && isOpaque(image)) {
        // Opaque 32-bit pixels are already what the stage draws: the same bytes, no copy.
        if (image.format() != QImage::Format_ARGB32 || !image.reinterpretAsFormat(QImage::Format_RGB32))
            image = image.convertToFormat(QImage::Format_RGB32);
        frame.image = image;
    } else {
        // Transparent parts over white, as players show them.
        frame.image = QImage(shown, QImage::Format_RGB32);
        frame.image.fill(Qt::white);
        QPainter painter(&frame.image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, shown != image.size());
        painter.drawImage(QRect(QPoint(0, 0), shown), image);
    }
    frame.at = shownAt;
    return frame;
}

FrameDecoder::FrameDecoder(int workers, QObject* parent)
    : QObject(parent)
{
    workers_.setMaxThreadCount(std::max(1, workers));
}

FrameDecoder::~FrameDecoder()
{
    workers_.clear();
    workers_.waitForDone();
}

bool FrameDecoder::setStage(const QSize& stage, double scale)
{
    if (stage == stage_ && scale == scale_)
        return false;
    stage_ = stage;
    scale_ = scale;
    ++generation_;
    frames_.clear();
    decoding_.clear();
    startMissing();
    return true;
}

const PreviewFrame* FrameDecoder::find(const QString& path) const
{
    const auto found = frames_.constFind(path);
    return found == frames_.constEnd() ? nullptr : &found.value();
}

void FrameDecoder::keep(const QStringList& paths)
{
    wanted_ = paths;
    const QSet<QString> kept(paths.begin(), paths.end());
    for (auto frame = frames_.begin(); frame != frames_.end();) {
        if (kept.contains(frame.key()))
            ++frame;
        else
            frame = frames_.erase(frame);
    }
    startMissing();
}

void FrameDecoder::startMissing()
{
    if (stage_.isEmpty())
        return;
    for (const QString& path : std::as_const(wanted_)) {
        if (decoding_.size() >= workers_.maxThreadCount())
            return;
        if (frames_.contains(path) || decoding_.contains(path))
            continue;
        decoding_.insert(path);
        workers_.start([this, path, stage = stage_, scale = scale_, generation = generation_] {
            PreviewFrame frame = DrawPreviewFrame(path, stage, scale);
            QMetaObject::invokeMethod(
                this,
                [this, path, generation, frame = std::move(frame)] {
                    if (generation != generation_)
                        return;
                    decoding_.remove(path);
                    if (wanted_.contains(path)) {
                        frames_.insert(path, frame);
                        emit decoded(path);
                    }
                    startMissing();
                },
                Qt::QueuedConnection);
        });
    }
}

} // namespace velmora
