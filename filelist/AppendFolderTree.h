#pragma once
// Appends the files of a folder tree to the file list while the tree is listed.

#include "Platform.h"

#include <QString>

namespace velmora {

class FileListModel;

// Appends FilesInFolderTree(folder, pattern) to `rows`, in its order. Files go in
// batches: once the waiting files are as many as the rows already listed (so appending
// costs time in proportion to the rows, not their square), or half a second after the
// last batch (so rows keep appearing on a large tree); the rest at the end. A folder that
// cannot be listed is thrown as a Failure once all the others are appended.
void AppendFolderTree(FileListModel& rows, const QString& folder, const QString& pattern,
                      Platform& platform);

} // namespace velmora
