#pragma once
// Appends the files of a folder tree to the file list while the tree is listed.

#include "Additions.h"
#include "Platform.h"

#include <QString>

namespace velmora {

// Appends FilesInFolderTree(folder, pattern) through `addition`, in its order, one
// folder's files at a time. A folder that cannot be listed is thrown as a Failure once
// all the others are appended. Once the list is cleared (the addition is dropped) the walk
// ends without a word.
void AppendFolderTree(Additions::Addition& addition, const QString& folder, const QString& pattern,
                      Platform& platform);

} // namespace velmora
