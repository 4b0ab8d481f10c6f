#include "FileListView.h"

#include "FramePacer.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace velmora {

FileListView::FileListView(QWidget* parent)
    : QTableView(parent)
{
    setModel(&model_);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    fitRowHeight();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setSectionsMovable(false);
    header()->setHighlightSections(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    paintHold_.setSingleShot(true);
    paintHold_.setInterval(FramePacer::FrameMs);
    connect(&paintHold_, &QTimer::timeout, this, [this] { setUpdatesEnabled(true); });
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &FileListView::holdPaintingForAFrame);
}

void FileListView::holdPaintingForAFrame()
{
    if (paintHold_.isActive() || !isVisible())
        return;
    setUpdatesEnabled(false);
    paintHold_.start();
}

void FileListView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitRowHeight();
}

QModelIndex FileListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    switch (action) {
    case MoveHome:
        return model_.index(0, 0);
    case MoveEnd:
        return model_.index(model_.count() - 1, 0);
    case MoveLeft:
    case MoveRight:
        horizontalScrollBar()->triggerAction(action == MoveLeft ? QAbstractSlider::SliderSingleStepSub
                                                                : QAbstractSlider::SliderSingleStepAdd);
        return currentIndex();
    default:
        return QTableView::moveCursor(action, modifiers);
    }
}

void FileListView::fitRowHeight()
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Xg");
    const QSize line = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
    verticalHeader()->setDefaultSectionSize(qMax(line.height(), fontMetrics().height()));
}

int FileListView::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void FileListView::selectRow(int row)
{
    setCurrentIndex(model_.index(row, 0));
}

bool IsInList(const FileListView& list, const QString& text)
{
    return list.additions().contains(text);
}

} // namespace velmora
