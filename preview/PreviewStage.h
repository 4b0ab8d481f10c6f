#pragma once
// The preview's stage: the movie's area in white, the frame drawn on it, scaled to fit the
// widget (never enlarged), and the space around it in the window's colour.

#include "FrameDecoder.h"

#include <QWidget>

namespace velmora {

class PreviewStage final : public QWidget {
    Q_OBJECT
public:
    explicit PreviewStage(QWidget* parent = nullptr);

    // The movie's size in image pixels.
    void setStageSize(const QSize& stage);
    QSize stageSize() const { return stage_; }
    // How much the stage is shrunk to fit the widget now (at most 1).
    double scale() const;

    void setFrame(const PreviewFrame& frame);
    const PreviewFrame& frame() const { return frame_; }

    QSize sizeHint() const override;

signals:
    void painted();
    void scaleChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect stageRect() const;

    QSize stage_{320, 240};
    PreviewFrame frame_;
};

} // namespace velmora
