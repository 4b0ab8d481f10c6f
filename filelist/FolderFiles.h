#pragma once
// The files of a folder tree, as "Add All PNG File(s) In Folder" and folder drops add them.

#include "Platform.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

// Walks `folder` and every folder below it (GetSubDirectories2016, breadth first), then
// lists each folder's files matching `pattern` (ListFilesInFolder), the folders in walk
// order and the files of each in name order. Left out: names beginning with "~", files
// that are no longer existing files, and files whose attribute bits are exactly
// hidden + archive (34: a regular dot-file the user may write). Paths come back with
// doubled "/" collapsed. `folder` is given without a trailing "/" ("/" for the root).
//
// `addFiles` receives the paths of one folder at a time, in order, for every folder that
// has any; after each folder, with or without files, pending events are processed, so
// rows can appear and the window stays responsive while a large tree is listed.
//
// A folder that ListFilesInFolder cannot list adds nothing and the other folders are
// still listed; then the first such Failure is thrown to the caller.
//
// Once `stopped` says so (asked after each pending-events point) the walk ends: nothing
// more is added and nothing is thrown.
void FilesInFolderTree(const QString& folder, const QString& pattern, Platform& platform,
                       const std::function<void(const QStringList& paths)>& addFiles,
                       const std::function<bool()>& stopped = {});

// The same, all paths at once.
QStringList FilesInFolderTree(const QString& folder, const QString& pattern, Platform& platform);

} // namespace velmora
