#include "FileListModel.h"

namespace velmora {

void FileListModel::addColumn(const QString& header)
{
    beginInsertColumns(QModelIndex(), 0, 0);
    header_ = header;
    hasColumn_ = true;
    endInsertColumns();
}

void FileListModel::setText(int row, const QString& text)
{
    rows_[row] = text;
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void FileListModel::append(const QString& text)
{
    beginInsertRows(QModelIndex(), count(), count());
    rows_.append(text);
    endInsertRows();
}

void FileListModel::append(const QStringList& texts)
{
    if (texts.isEmpty())
        return;
    beginInsertRows(QModelIndex(), count(), count() + static_cast<int>(texts.size()) - 1);
    rows_.append(texts);
    endInsertRows();
}

void FileListModel::remove(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    rows_.removeAt(row);
    endRemoveRows();
}

void FileListModel::clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !hasColumn_ ? 0 : 1;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count())
        return {};
    return rows_.at(index.row());
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section == 0 && hasColumn_)
        return header_;
    return {};
}

} // namespace velmora
