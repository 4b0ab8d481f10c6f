#pragma once
// The rows of the file list: one text each (a file's full path), in conversion order.
// Duplicates are allowed; new rows always go to the end.

#include <QAbstractTableModel>
#include <QStringList>

namespace velmora {

class FileListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The list's single column; the list shows nothing until it is added.
    void addColumn(const QString& header);

    int count() const { return static_cast<int>(rows_.size()); }
    // Rows are numbered from 0 here.
    const QString& text(int row) const { return rows_.at(row); }
    const QStringList& texts() const { return rows_; }
    void setText(int row, const QString& text);
    void append(const QString& text);
    void append(const QStringList& texts);
    void remove(int row);
    void clear();
    bool contains(const QString& text) const { return rows_.contains(text); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList rows_;
    QString header_;
    bool hasColumn_ = false;
};

} // namespace velmora
