// Files and folders dropped on the list from the desktop (or named on the command line):
// a file is appended as given, a folder is walked and every file below it appended. A
// folder below that cannot be read is told in a message once the rest of the drop is added.

#include "Form1.h"

#include "Failure.h"
#include "FileListView.h"
#include "FileQueries.h"
#include "AppendFolderTree.h"
#include "Paths.h"
#include "Platform.h"

#include <QMimeData>
#include <QUrl>

namespace velmora {

namespace {

// The local paths among the dropped addresses, in the order the source gives them.
QStringList droppedPaths(const QMimeData* data)
{
    QStringList paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

void Form1::ListView1_OLEDragOver(const QMimeData* dropped, Qt::DropAction& dropEffect)
{
    if (droppedPaths(dropped).isEmpty())
        dropEffect = Qt::IgnoreAction;
}

void Form1::ListView1_OLEDragDrop(const QMimeData* dropped)
{
    // Taken in full before the first folder walk lets other events run.
    AddAsDropped(droppedPaths(dropped));
}

void Form1::AddAsDropped(const QStringList& paths)
{
    // The whole drop is one addition: what is added while its folders are read lands
    // after it.
    Additions::Addition addition = ListView1->additions().begin();
    for (const QString& path : paths) {
        if (addition.dropped())
            return; // the list was cleared meanwhile
        const int attributes = FileAttributes(path);
        if (attributes == -1) {
            // Its kind cannot be told: kept as a file when it is there at all.
            if (FileExists(path))
                addition.append(path);
            continue;
        }
        if ((attributes & attribute::Directory) == 0) {
            addition.append(path);
            continue;
        }
        QString folder = path;
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        try {
            AppendFolderTree(addition, folder, QStringLiteral("*.*"), platform_);
        } catch (const Failure& failure) {
            platform_.messageBox(this,
                                 QStringLiteral("Files could not be added from a folder that cannot be read:\r\r")
                                     + failure.description(),
                                 applicationTitle_, MessageButtons::Ok, MessageIcon::Exclamation);
        }
    }
}

} // namespace velmora
