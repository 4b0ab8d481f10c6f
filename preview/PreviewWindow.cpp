#include "PreviewWindow.h"

#include "FileListView.h"
#include "FrameDecoder.h"
#include "PngHeader.h"
#include "PreviewStage.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace velmora {

namespace {

// Delays are kept between a millisecond (the timer's step) and about eleven days, so that
// adding one to a time never overflows.
constexpr qint64 ShortestDelayNs = 1'000'000;
constexpr qint64 LongestDelayNs = 1'000'000'000'000'000;

qint64 steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 delayInNs(double seconds)
{
    const double ns = seconds * 1e9;
    if (!(ns > double(ShortestDelayNs))) // also not a number
        return ShortestDelayNs;
    return ns < double(LongestDelayNs) ? qint64(ns) : LongestDelayNs;
}

// A stage for a list without one readable PNG.
const QSize EmptyStage(320, 240);

} // namespace

PreviewWindow::PreviewWindow(FileListView& list, double delaySeconds, int firstRow, Clock clock, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , list_(list)
    , delayNs_(delayInNs(delaySeconds))
    , clock_(clock ? std::move(clock) : Clock(steadyNow))
    , decoder_(new FrameDecoder(std::max(2, QThread::idealThreadCount()), this))
    , stage_(new PreviewStage(this))
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Preview Animation"));
    setAccessibleName(QStringLiteral("Preview Animation"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* controls = new QHBoxLayout;
    const auto add = [&](const QString& caption, void (PreviewWindow::*handler)()) {
        auto* button = new QPushButton(caption, this);
        button->setAccessibleName(caption);
        button->setAutoDefault(false);
        // The window's keys (Space, arrows) belong to the preview, not to a focused button.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, handler);
        controls->addWidget(button);
        return button;
    };
    add(QStringLiteral("First"), &PreviewWindow::showFirst);
    add(QStringLiteral("Previous"), &PreviewWindow::showPrevious);
    playButton_ = add(QStringLiteral("Pause"), &PreviewWindow::togglePlaying);
    playButton_->setObjectName(QStringLiteral("PlayPause"));
    add(QStringLiteral("Next"), &PreviewWindow::showNext);
    add(QStringLiteral("Last"), &PreviewWindow::showLast);
    controls->addStretch();
    position_ = new QLabel(this);
    position_->setObjectName(QStringLiteral("Position"));
    position_->setAccessibleName(QStringLiteral("Position"));
    controls->addWidget(position_);
    fileName_ = new QLabel(this);
    fileName_->setObjectName(QStringLiteral("FileName"));
    fileName_->setAccessibleName(QStringLiteral("File name"));
    fileName_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stage_, 1);
    layout->addLayout(controls);
    layout->addWidget(fileName_);

    const auto key = [this](QKeySequence sequence, void (PreviewWindow::*handler)()) {
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    key(Qt::Key_Space, &PreviewWindow::togglePlaying);
    key(Qt::Key_Left, &PreviewWindow::showPrevious);
    key(Qt::Key_Right, &PreviewWindow::showNext);
    key(Qt::Key_Home, &PreviewWindow::showFirst);
    key(Qt::Key_End, &PreviewWindow::showLast);
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &QWidget::close);

    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PreviewWindow::tick);
    connect(decoder_, &FrameDecoder::decoded, this, [this](const QString& path) {
        if (target_ >= 0 && target_ < list_.rows().count() && list_.rows().text(target_) == path)
            tick();
    });
    connect(stage_, &PreviewStage::scaleChanged, this, &PreviewWindow::updateStage);
    connect(stage_, &PreviewStage::painted, this, [this] {
        if (paintReported_)
            return;
        paintReported_ = true;
        if (framePainted)
            framePainted(shownDue_, clock_());
    });

    FileListModel& rows = list_.rows();
    connect(&rows, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { rowsRemoved(first, last); });
    connect(&rows, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rowsInserted(first, last); });
    connect(&rows, &QAbstractItemModel::modelReset, this, &PreviewWindow::rowsReset);
    connect(&rows, &QAbstractItemModel::dataChanged, this, &PreviewWindow::measureMovie);

    measureMovie();
    const qint64 now = clock_();
    due_ = now;
    if (rows.count() > 0) {
        target_ = std::clamp(firstRow, 0, rows.count() - 1);
        targetDue_.reset();
    }
    updateTexts();
    keepUpcoming();
}

int PreviewWindow::nextRow() const
{
    const int count = list_.rows().count();
    if (count == 0)
        return -1;
    const int next = shownGone_ ? shown_ : shown_ + 1;
    return next < 0 || next >= count ? 0 : next;
}

void PreviewWindow::tick()
{
    const qint64 now = clock_();
    if (target_ < 0 && playing_ && list_.rows().count() > 0 && now >= due_) {
        target_ = nextRow();
        targetDue_ = due_;
    }
    if (target_ >= 0)
        showTarget(now);
    schedule(now);
}

void PreviewWindow::showTarget(qint64 now)
{
    const QString path = list_.rows().text(target_);
    const PreviewFrame* frame = decoder_->find(path);
    if (!frame) {
        keepUpcoming();
        return;
    }
    const qint64 due = targetDue_.value_or(now);
    shown_ = target_;
    shownGone_ = false;
    shownPath_ = path;
    target_ = -1;
    shownDue_ = due;
    paintReported_ = false;
    stage_->setFrame(*frame);
    list_.selectRow(shown_);
    if (playing_) {
        due_ = due + delayNs_;
        // A frame that came more than a delay late starts the count again.
        if (due_ <= now)
            due_ = now + delayNs_;
    }
    updateTexts();
    keepUpcoming();
}

void PreviewWindow::schedule(qint64 now)
{
    if (!playing_ || target_ >= 0 || list_.rows().count() == 0) {
        timer_.stop();
        return;
    }
    const qint64 waitNs = std::max<qint64>(0, due_ - now);
    timer_.start(std::chrono::milliseconds((waitNs + 999'999) / 1'000'000));
}

void PreviewWindow::togglePlaying()
{
    playing_ = !playing_;
    if (playing_)
        due_ = clock_() + delayNs_;
    updateTexts();
    schedule(clock_());
}

void PreviewWindow::stepBy(int by)
{
    const int count = list_.rows().count();
    if (count == 0)
        return;
    int from = target_ >= 0 ? target_ : std::max(shown_, 0);
    // After the shown row was removed, shown_ already names the next one.
    if (target_ < 0 && shownGone_ && by > 0)
        --from;
    goTo(((from + by) % count + count) % count);
}

void PreviewWindow::showFirst()
{
    goTo(0);
}

void PreviewWindow::showLast()
{
    goTo(list_.rows().count() - 1);
}

void PreviewWindow::goTo(int row)
{
    if (row < 0)
        return;
    playing_ = false;
    target_ = row;
    targetDue_.reset();
    updateTexts();
    tick();
}

void PreviewWindow::keepUpcoming()
{
    const FileListModel& rows = list_.rows();
    const int count = rows.count();
    QStringList paths;
    if (count > 0) {
        const int from = target_ >= 0 ? target_ : nextRow();
        for (int i = 0; i <= FramesAhead && i < count; ++i)
            paths << rows.text((from + i) % count);
    }
    decoder_->keep(paths);
}

QSize PreviewWindow::movieSize(int first, int last)
{
    const FileListModel& rows = list_.rows();
    QSize movie;
    for (int row = first; row <= last; ++row) {
        const QString& path = rows.text(row);
        auto size = sizes_.constFind(path);
        if (size == sizes_.constEnd()) {
            const std::optional<png2swf::PngHeader> header = ReadPngHeader(path);
            size = sizes_.insert(path, header ? QSize(int(header->width), int(header->height)) : QSize());
        }
        movie = movie.expandedTo(*size);
    }
    return movie;
}

void PreviewWindow::measureMovie()
{
    movie_ = movieSize(0, list_.rows().count() - 1);
    updateStage();
}

void PreviewWindow::updateStage()
{
    stage_->setStageSize(movie_.isEmpty() ? EmptyStage : movie_);
    // Frames drawn for another stage are gone: a paused preview draws its frame again.
    const bool redrawn = decoder_->setStage(stage_->stageSize(), stage_->scale());
    if (redrawn && !playing_ && target_ < 0 && shown_ >= 0 && !shownGone_ && shown_ < list_.rows().count()) {
        target_ = shown_;
        targetDue_.reset();
    }
    keepUpcoming();
    if (target_ >= 0)
        tick();
}

void PreviewWindow::updateTexts()
{
    const int count = list_.rows().count();
    const QString n = shown_ >= 0 && !shownGone_ ? QString::number(shown_ + 1) : QStringLiteral("-");
    position_->setText(QStringLiteral("%1 of %2").arg(n).arg(count));
    fileName_->setText(shownPath_.isEmpty() ? QString() : QFileInfo(shownPath_).fileName());
    const QString caption = playing_ ? QStringLiteral("Pause") : QStringLiteral("Play");
    playButton_->setText(caption);
    playButton_->setAccessibleName(caption);
}

void PreviewWindow::rowsRemoved(int first, int last)
{
    const int removed = last - first + 1;
    const auto follow = [&](int& row, bool& gone) {
        if (row > last) {
            row -= removed;
        } else if (row >= first) {
            row = first;
            gone = true;
        }
    };
    bool shownGone = shownGone_;
    follow(shown_, shownGone);
    shownGone_ = shownGone;
    bool targetGone = false;
    follow(target_, targetGone);
    const int count = list_.rows().count();
    if (count == 0) {
        rowsReset();
        return;
    }
    if (target_ >= count)
        target_ = 0;
    measureMovie();
    updateTexts();
}

void PreviewWindow::rowsInserted(int first, int last)
{
    const int added = last - first + 1;
    if (shown_ >= first)
        shown_ += added;
    if (target_ >= first)
        target_ += added;
    movie_ = movie_.expandedTo(movieSize(first, last));
    updateStage();
    updateTexts();
}

void PreviewWindow::rowsReset()
{
    shown_ = -1;
    shownGone_ = false;
    target_ = -1;
    shownPath_.clear();
    stage_->setFrame(PreviewFrame());
    measureMovie();
    updateTexts();
    schedule(clock_());
}

} // namespace velmora
