#include "PreviewStage.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace velmora {

PreviewStage::PreviewStage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PreviewStage"));
    setAccessibleName(QStringLiteral("Animation"));
    setMinimumSize(160, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewStage::setStageSize(const QSize& stage)
{
    if (stage == stage_)
        return;
    stage_ = stage;
    updateGeometry();
    update();
    emit scaleChanged();
}

double PreviewStage::scale() const
{
    return std::min({1.0, double(width()) / stage_.width(), double(height()) / stage_.height()});
}

QRect PreviewStage::stageRect() const
{
    const double s = scale();
    const QSize shown(int(std::lround(stage_.width() * s)), int(std::lround(stage_.height() * s)));
    return QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

void PreviewStage::setFrame(const PreviewFrame& frame)
{
    frame_ = frame;
    // Painted now, not at the window system's next update (a few milliseconds later).
    if (isVisible())
        repaint();
}

QSize PreviewStage::sizeHint() const
{
    // The movie at 1:1 when it fits in most of the screen.
    QSize most(800, 600);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        most = screen->availableGeometry().size() * 4 / 5;
    return stage_.boundedTo(most).expandedTo(minimumSize());
}

void PreviewStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = stageRect();
    const QRect picture = frame_.image.isNull() ? QRect() : QRect(area.topLeft() + frame_.at, frame_.image.size());
    // Every pixel once: around the stage, the stage's white where the picture leaves it, the picture.
    for (const QRect& part : QRegion(rect()).subtracted(area))
        painter.fillRect(part, palette().color(QPalette::Mid));
    for (const QRect& part : QRegion(area).subtracted(picture))
        painter.fillRect(part, Qt::white);
    if (!picture.isEmpty()) {
        painter.drawImage(picture.topLeft(), frame_.image);
    } else if (!frame_.problem.isEmpty()) {
        painter.setPen(Qt::black);
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, frame_.problem);
    }
    painter.end();
    emit painted();
}

void PreviewStage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit scaleChanged();
}

} // namespace velmora
