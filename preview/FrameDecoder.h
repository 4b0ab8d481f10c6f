#pragma once
// The preview's frames, decoded ahead on worker threads. Each frame is the file's image over
// white, placed on the stage as png2swf places it (centred, on whole pixels) and scaled to the
// size the stage is shown at, so showing it is one copy. Only the frames asked for are kept:
// memory is bounded by the number of paths handed to keep() plus one per worker.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QThreadPool>

namespace velmora {

struct PreviewFrame {
    // The image over white, at the shown scale; null when the file cannot be shown.
    QImage image;
    // Where the image goes, in shown pixels from the stage's top left.
    QPoint at;
    // Why the file cannot be shown ("File not found", "Not a PNG image", ...); "" when it can.
    QString problem;
};

// The offset png2swf gives an image of `image` pixels on a stage of `stage` pixels.
QPoint StagePlacement(const QSize& stage, const QSize& image);

// The frame of `path` on `stage`, shown at `scale` (1 = one screen pixel per image pixel).
PreviewFrame DrawPreviewFrame(const QString& path, const QSize& stage, double scale);

class FrameDecoder final : public QObject {
    Q_OBJECT
public:
    explicit FrameDecoder(int workers, QObject* parent = nullptr);
    ~FrameDecoder() override;

    // Frames drawn from now on are for this stage and scale; frames drawn for another are
    // dropped. False when they are the stage and scale already (nothing is dropped).
    bool setStage(const QSize& stage, double scale);

    // The frame of `path`, or nullptr while it is not decoded.
    const PreviewFrame* find(const QString& path) const;
    // Keeps the frames of `paths` (the one shown first, then those to come, in order) and
    // drops all others; starts decoding the missing ones in that order, one per worker.
    void keep(const QStringList& paths);

signals:
    void decoded(const QString& path);

private:
    void startMissing();

    QThreadPool workers_;
    QSize stage_;
    double scale_ = 1.0;
    // Bumped by setStage: a frame that comes back from another stage is not kept.
    int generation_ = 0;
    QStringList wanted_;
    QHash<QString, PreviewFrame> frames_;
    QSet<QString> decoding_;
};

} // namespace velmora
