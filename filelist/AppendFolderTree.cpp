#include "AppendFolderTree.h"

#include "FolderFiles.h"

namespace velmora {

void AppendFolderTree(Additions::Addition& addition, const QString& folder, const QString& pattern,
                      Platform& platform)
{
    FilesInFolderTree(
        folder, pattern, platform, [&](const QStringList& files) { addition.append(files); },
        [&] { return addition.dropped(); });
}

} // namespace velmora
