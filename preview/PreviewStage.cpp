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
    const QRegion around = QRegion(rect()).subtracted(area);
    for (const QRect& part : around)
        painter.fillRect(part, palette().color(QPalette::Mid));
    painter.fillRect(area, Qt::white);
    if (!frame_.image.isNull()) {
        painter.drawImage(area.topLeft() + frame_.at, frame_.image);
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
