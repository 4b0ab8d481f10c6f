// Reordering rows by dragging: a press on a row picks up its text, and while the button
// is held the text moves to each row the pointer reaches.

#include "Form1.h"

#include "CursorFile.h"
#include "Failure.h"
#include "FileListView.h"

namespace velmora {

namespace {

// Scroll bands, in pixels below the top of the list's row area: a pointer above the
// first band scrolls the row before the target into view, one at or below the second
// the row after it.
constexpr int ScrollUpBelow = 50;
constexpr int ScrollDownFrom = 110;

} // namespace

void Form1::ListView1_ItemClick(int /*row*/)
{
    // The drag pointer is read anew on every click; without a readable picture the list
    // keeps the default pointer.
    QWidget* rowArea = ListView1->viewport();
    try {
        rowArea->setCursor(LoadCursorFile(programFolder_ + QStringLiteral("/drag.ico")));
    } catch (const Failure&) {
        rowArea->unsetCursor();
    }
    // Pressing and moving never drags rows out of the list: the view only accepts drops.
    ListView1->setDragDropMode(QAbstractItemView::DropOnly);

    DragItem = ListView1->currentRow();
}

void Form1::ListView1_MouseDown(Qt::MouseButtons, Qt::KeyboardModifiers, int, int)
{
    IsDragging = true;
}

void Form1::ListView1_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, int x, int y)
{
    showHoverPointer(MousePointer::Default);
    if (!IsDragging)
        return;
    // A release the list never saw (a message box opened in the middle of the drag, say)
    // must not leave plain pointer moves dragging rows: a move with no button held ends
    // the drag as the release would have.
    if (button == Qt::NoButton) {
        ListView1_MouseUp(button, shift, x, y);
        return;
    }

    FileListModel& rows = ListView1->rows();
    // Only a pointer inside the row area is on a row: above or below it the view would
    // name rows scrolled out of sight.
    const QPoint at(x, y);
    const QModelIndex hit = ListView1->viewport()->rect().contains(at) ? ListView1->indexAt(at) : QModelIndex();
    const int target = hit.isValid() ? hit.row() : -1;
    if (target < 0 || DragItem < 0 || DragItem >= rows.count())
        return;
    if (rows.text(DragItem) == rows.text(target))
        return;

    // The dragged text goes to the target row and the rows in between move one step
    // towards where it came from, keeping their order, however many rows one move
    // crossed (a fast hand, or the list scrolling under the pointer).
    const QString dragged = rows.text(DragItem);
    const int step = target > DragItem ? 1 : -1;
    for (int row = DragItem; row != target; row += step)
        rows.setText(row, rows.text(row + step));
    rows.setText(target, dragged);
    ListView1->selectRow(target);
    DragItem = target;

    // y is in the row area's own coordinates, so the bands move with the window.
    if (y < ScrollUpBelow) {
        if (target >= 1)
            ListView1->scrollTo(rows.index(target - 1, 0), QAbstractItemView::EnsureVisible);
    } else if (y >= ScrollDownFrom) {
        if (target + 1 < rows.count())
            ListView1->scrollTo(rows.index(target + 1, 0), QAbstractItemView::EnsureVisible);
    }
}

void Form1::ListView1_MouseUp(Qt::MouseButtons, Qt::KeyboardModifiers, int, int)
{
    IsDragging = false;
    ListView1->viewport()->setCursor(Qt::ArrowCursor);
}

void Form1::dragRowsRemoved(const QModelIndex&, int first, int last)
{
    if (DragItem < first)
        return;
    DragItem = DragItem <= last ? -1 : DragItem - (last - first + 1);
}

void Form1::dragRowsReset()
{
    DragItem = -1;
}

} // namespace velmora
