#include "RowThumbnailTips.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace velmora {

RowThumbnailTips::RowThumbnailTips(QAbstractItemView* list)
    : QObject(list)
    , list_(list)
    , tip_(new QFrame(list, Qt::ToolTip))
    , picture_(new QLabel(tip_))
    , line_(new QLabel(tip_))
{
    tip_->setObjectName(QStringLiteral("RowThumbnail"));
    tip_->setFrameShape(QFrame::Box);
    tip_->setAccessibleName(QStringLiteral("Picture of the row"));
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setAccessibleName(QStringLiteral("Picture"));
    line_->setAccessibleName(QStringLiteral("Picture details"));
    auto* layout = new QVBoxLayout(tip_);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(picture_);
    layout->addWidget(line_);

    rest_.setSingleShot(true);
    rest_.setInterval(RestMs);
    connect(&rest_, &QTimer::timeout, this, [this] { showWhenReady(path_); });
    connect(&thumbnails_, &ThumbnailCache::ready, this, &RowThumbnailTips::showWhenReady);
    // Rows that change under the pointer end the tip; the next move starts another.
    QAbstractItemModel* rows = list_->model();
    for (auto changed : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(rows, changed, this, &RowThumbnailTips::hide);
    connect(rows, &QAbstractItemModel::modelReset, this, &RowThumbnailTips::hide);
    connect(rows, &QAbstractItemModel::dataChanged, this, &RowThumbnailTips::hide);
    // Moves without a pressed button reach the filter only with tracking on.
    list_->viewport()->setMouseTracking(true);
    list_->viewport()->installEventFilter(this);
}

bool RowThumbnailTips::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() == Qt::NoButton)
            pointerAt(mouse->position().toPoint());
        else
            hide();
        return false;
    }
    case QEvent::ToolTip:
        // Over a row the picture is the tooltip; elsewhere the list's own hint shows.
        return list_->indexAt(static_cast<QHelpEvent*>(event)->pos()).isValid();
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::DragEnter:
        hide();
        return false;
    default: return false;
    }
}

void RowThumbnailTips::pointerAt(const QPoint& at)
{
    pointer_ = at;
    const QModelIndex index = list_->indexAt(at);
    const int row = index.isValid() ? index.row() : -1;
    if (row == row_)
        return;
    hide();
    row_ = row;
    if (row_ >= 0) {
        path_ = index.data(Qt::DisplayRole).toString();
        rest_.start();
    }
}

void RowThumbnailTips::hide()
{
    rest_.stop();
    tip_->hide();
    row_ = -1;
    path_.clear();
}

void RowThumbnailTips::showWhenReady(const QString& path)
{
    // Only once the pointer has rested on the row.
    if (row_ < 0 || rest_.isActive() || path != path_)
        return;
    const std::optional<Thumbnail> thumbnail = thumbnails_.find(path);
    if (!thumbnail)
        return;
    picture_->setPixmap(QPixmap::fromImage(thumbnail->picture));
    picture_->setVisible(!thumbnail->picture.isNull());
    line_->setText(thumbnail->line);
    tip_->adjustSize();
    tip_->move(list_->viewport()->mapToGlobal(pointer_) + QPoint(16, 16));
    tip_->show();
}

} // namespace velmora
