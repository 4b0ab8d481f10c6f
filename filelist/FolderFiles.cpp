#include "FolderFiles.h"

#include "DoEvents.h"
#include "Failure.h"
#include "FileQueries.h"
#include "FolderWalk.h"
#include "Paths.h"

#include <optional>

namespace velmora {

void FilesInFolderTree(const QString& folder, const QString& pattern, Platform& platform,
                       const std::function<void(const QStringList& paths)>& addFiles,
                       const std::function<bool()>& stopped)
{
    const auto isStopped = [&] { return stopped && stopped(); };
    QStringList folders{folder + QLatin1Char('/')};
    GetSubDirectories2016(folders, true, platform, stopped);

    std::optional<Failure> firstFailure;
    for (const QString& entry : std::as_const(folders)) {
        if (isStopped())
            return;
        const QString dir = entry.chopped(1);
        QStringList names;
        try {
            names = ListFilesInFolder(dir, pattern);
        } catch (const Failure& failure) {
            if (!firstFailure)
                firstFailure = failure;
            continue;
        }
        QStringList paths;
        for (const QString& name : names) {
            if (name.startsWith(QLatin1Char('~')))
                continue;
            const QString path = dir + QLatin1Char('/') + name;
            if (!IsExistingFile(path))
                continue;
            // Only a dot-name can carry the hidden bit, so other names need no query.
            if (name.startsWith(QLatin1Char('.'))
                && FileAttributes(path) == attribute::Hidden + attribute::Archive)
                continue;
            paths.append(CollapseBackslashes(path));
        }
        if (!paths.isEmpty())
            addFiles(paths);
        DoEvents();
    }
    if (firstFailure && !isStopped())
        throw *firstFailure;
}

QStringList FilesInFolderTree(const QString& folder, const QString& pattern, Platform& platform)
{
    QStringList all;
    FilesInFolderTree(folder, pattern, platform, [&](const QStringList& paths) { all += paths; });
    return all;
}

} // namespace velmora
