#include "BrowseForFolder.h"

namespace velmora {

QString BrowseForFolder(Platform& platform, QWidget* owner, const QString& title,
                        const QString& startFolder)
{
    QString folder = platform.browseForFolder(owner, title, startFolder);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace velmora
