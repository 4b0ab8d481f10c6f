#pragma once
// The report-style view of the file list: one resizable column, whole-row selection,
// a horizontal scroll bar when the column is dragged wider than the list.
//
// A table view rather than a tree view: a tree view lays out every row again after each
// batch of new rows, so a list that grows while the window handles its events (a folder
// walk) costs time in proportion to its length at every step; the table's rows are fixed
// height sections that need no such pass.

#include "Additions.h"
#include "FileListModel.h"

#include <QHeaderView>
#include <QTableView>
#include <QTimer>

namespace velmora {

class FileListView final : public QTableView {
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);

    // The column header ("PNG File(s)" once the column is added).
    QHeaderView* header() const { return horizontalHeader(); }

    FileListModel& rows() { return model_; }
    const FileListModel& rows() const { return model_; }
    // Every way of filling the list appends through an addition of its own.
    Additions& additions() { return additions_; }
    const Additions& additions() const { return additions_; }

    // The current row, or -1.
    int currentRow() const;
    void selectRow(int row);

protected:
    void changeEvent(QEvent* event) override;
    // Keys as in a list: Home and End go to the first and last row, Left and Right scroll
    // a column wider than the list sideways.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    // Rows as high as one line of text in the list's font.
    void fitRowHeight();

    // Rows that arrive one at a time (a drop, a dialog's files, a folder walk that lets
    // the window handle its events between rows) repaint the list at most once per
    // display frame: painting is held off until the frame is over.
    void holdPaintingForAFrame();

    FileListModel model_;
    Additions additions_{model_};
    QTimer paintHold_;
};

// True when a row's text equals the given text exactly; rows of an addition that waits
// for another to end count as rows.
bool IsInList(const FileListView& list, const QString& text);

} // namespace velmora
