#pragma once
// The report-style view of the file list: one resizable column, whole-row selection,
// a horizontal scroll bar when the column is dragged wider than the list.

#include "FileListModel.h"

#include <QTreeView>

namespace velmora {

class FileListView final : public QTreeView {
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);

    FileListModel& rows() { return model_; }
    const FileListModel& rows() const { return model_; }

    // The current row, or -1.
    int currentRow() const;
    void selectRow(int row);

private:
    FileListModel model_;
};

// True when a row's text equals the given text exactly.
bool IsInList(const FileListView& list, const QString& text);

} // namespace velmora
