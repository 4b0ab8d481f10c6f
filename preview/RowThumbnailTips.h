#pragma once
// The hover tooltip of a list's rows: resting the pointer on a row for RestMs shows the
// row's picture and one line about the file. The picture is made by a ThumbnailCache on a
// worker thread; the tip shows when it is ready, and the list never waits for it. Away from
// the rows the list's own tooltip shows as before.

#include "Thumbnails.h"

#include <QPoint>
#include <QTimer>

class QAbstractItemView;
class QFrame;
class QLabel;

namespace velmora {

class RowThumbnailTips final : public QObject {
    Q_OBJECT
public:
    static constexpr int RestMs = 500;

    // Rows' texts are the files' paths.
    explicit RowThumbnailTips(QAbstractItemView* list);

    // The tooltip window (object name "RowThumbnail"): its picture and its line.
    QFrame* tip() const { return tip_; }
    QLabel* picture() const { return picture_; }
    QLabel* line() const { return line_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pointerAt(const QPoint& at);
    void hide();
    void showWhenReady(const QString& path);

    QAbstractItemView* list_;
    // Runs from the pointer's arrival on a row until it has rested there.
    QTimer rest_;
    ThumbnailCache thumbnails_;
    // The row under the pointer (-1: none) and its path.
    int row_ = -1;
    QString path_;
    QPoint pointer_;
    QFrame* tip_;
    QLabel* picture_;
    QLabel* line_;
};

} // namespace velmora
