#include "AppendFolderTree.h"

#include "FileListModel.h"
#include "FolderFiles.h"

#include <QElapsedTimer>
#include <QStringList>

namespace velmora {

void AppendFolderTree(FileListModel& rows, const QString& folder, const QString& pattern,
                      Platform& platform)
{
    constexpr qint64 MaxWaitMs = 500;
    QStringList waiting;
    QElapsedTimer sinceBatch;
    sinceBatch.start();
    FilesInFolderTree(folder, pattern, platform, [&](const QStringList& files) {
        waiting += files;
        if (waiting.size() >= rows.count() || sinceBatch.hasExpired(MaxWaitMs)) {
            rows.append(waiting);
            waiting.clear();
            sinceBatch.start();
        }
    });
    rows.append(waiting);
}

} // namespace velmora
