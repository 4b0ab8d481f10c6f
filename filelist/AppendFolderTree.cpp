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
    const auto addFiles = [&](const QStringList& files) {
        waiting += files;
        if (waiting.size() >= rows.count() || sinceBatch.hasExpired(MaxWaitMs)) {
            rows.append(waiting);
            waiting.clear();
            sinceBatch.start();
        }
    };
    try {
        FilesInFolderTree(folder, pattern, platform, addFiles);
    } catch (...) {
        rows.append(waiting); // the files listed before a folder failed still count
        throw;
    }
    rows.append(waiting);
}

} // namespace velmora
