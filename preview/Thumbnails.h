#pragma once
// Small pictures of the list's files for the hover tooltip: made on worker threads, kept in a
// bounded cache, so the window's thread never decodes an image for them.

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <optional>

namespace velmora {

struct Thumbnail {
    // At most LongerSide pixels on its longer side, transparency over a checkerboard; null
    // when the file cannot be shown.
    QImage picture;
    // "640 x 480, RGBA 8-bit, 12.5 KB", or why there is no picture ("File not found").
    QString line;
};

inline constexpr int ThumbnailLongerSide = 256;

// Reads and shrinks the file at `path`; the workers' job.
Thumbnail MakeThumbnail(const QString& path);

class ThumbnailCache final : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailCache(int capacity = 64, QObject* parent = nullptr);
    ~ThumbnailCache() override;

    // The thumbnail of the file as it is now, when one is made; otherwise starts making it
    // (once) and returns nothing, and ready(path) follows when it is done.
    std::optional<Thumbnail> find(const QString& path);

signals:
    void ready(const QString& path);

private:
    // The path with the file's size and time: a file that changes gets a new thumbnail.
    static QString keyOf(const QString& path);

    QThreadPool workers_;
    QCache<QString, Thumbnail> made_;
    QSet<QString> making_;
};

} // namespace velmora
