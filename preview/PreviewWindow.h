#pragma once
// "Preview Animation": plays the file list's rows in list order, one every `delay` seconds,
// on a stage of the movie's size, and loops. It follows the list while it is open: the row
// shown next is always the one after the shown row in the list as it is then. Space plays
// and pauses, Left and Right step, Home and End go to the first and last row, Escape closes.
// The shown row is selected in the list.

#include <QHash>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace velmora {

class FileListView;
class FrameDecoder;
class PreviewStage;

class PreviewWindow final : public QWidget {
    Q_OBJECT
public:
    // Nanoseconds on a steady clock; tests pass one of their own.
    using Clock = std::function<qint64()>;
    // Frames decoded ahead of the one shown.
    static constexpr int FramesAhead = 8;

    PreviewWindow(FileListView& list, double delaySeconds, int firstRow, Clock clock = {}, QWidget* parent = nullptr);

    // The row whose image is shown (-1 before the first); after that row is removed, the
    // row that took its place.
    int shownRow() const { return shown_; }
    bool isPlaying() const { return playing_; }
    PreviewStage* stage() const { return stage_; }

    // Shows the frame that is due on the clock; the window's timer and a decoded frame call it.
    void tick();
    void togglePlaying();
    // Pauses and shows the row `by` rows on (negative: back), going round at either end.
    void stepBy(int by);
    void showFirst();
    void showLast();

    // After the stage painted a frame: the clock time it was due and the time it was painted.
    std::function<void(qint64 due, qint64 painted)> framePainted;

private:
    void showPrevious() { stepBy(-1); }
    void showNext() { stepBy(1); }
    // Pauses and shows `row` once it is decoded.
    void goTo(int row);
    void showTarget(qint64 now);
    void schedule(qint64 now);
    // The shown row and those to come, in order, for the decoder.
    void keepUpcoming();
    // The largest width and height of rows first to last (an empty size: no PNG among them).
    QSize movieSize(int first, int last);
    // The movie's size from all rows, then the stage.
    void measureMovie();
    // The stage for movie_ at the size the window shows it.
    void updateStage();
    void updateTexts();
    void rowsRemoved(int first, int last);
    void rowsInserted(int first, int last);
    void rowsReset();
    int nextRow() const;

    FileListView& list_;
    qint64 delayNs_;
    Clock clock_;
    FrameDecoder* decoder_;
    PreviewStage* stage_;
    QPushButton* playButton_;
    QLabel* position_;
    QLabel* fileName_;
    QTimer timer_;
    // Movie sizes of the files read so far (an empty size: not a PNG).
    QHash<QString, QSize> sizes_;
    QSize movie_;

    int shown_ = -1;
    // The shown row was removed: shown_ is the row that took its place, shown next.
    bool shownGone_ = false;
    QString shownPath_;
    // The row to show as soon as it is decoded (-1: none), and when it was due. A row the
    // user asked for (the first, a step) has no due time, it is due when it is ready: only
    // the frames that follow by themselves keep a schedule.
    int target_ = -1;
    std::optional<qint64> targetDue_;
    bool playing_ = true;
    // When the next frame is due while playing.
    qint64 due_ = 0;
    // The due time of the shown frame, reported once it is painted.
    qint64 shownDue_ = 0;
    bool paintReported_ = true;
};

} // namespace velmora
