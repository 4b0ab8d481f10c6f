// The two buttons that ask for a folder: "..." picks the output folder, "Add All PNG
// File(s) In Folder" appends every file of one extension from a folder tree.

#include "Form1.h"

#include "BrowseForFolder.h"
#include "ErrorTrap.h"
#include "FileListView.h"
#include "FolderFiles.h"
#include "SettingsStore.h"

#include <QElapsedTimer>
#include <QLineEdit>

namespace velmora {

namespace {
const QString BrowseTitle = QStringLiteral("Please select folder:");
}

void Form1::PushButton2_Click()
{
    Trap trap(platform_, this, QStringLiteral("in Velmora2021/08/31.Form1.PushButton2_Click "));
    QString remembered;
    QString chosen;
    trap.step(100, [&] { remembered = settings_.read(QStringLiteral("LastFolderDot"), QString()); });
    trap.step(100, [&] { chosen = BrowseForFolder(platform_, this, BrowseTitle, remembered); });
    if (trap.test(102, [&] { return chosen.isEmpty(); }))
        return;
    trap.step(104, [&] {
        remembered = chosen;
        settings_.save(QStringLiteral("LastFolderDot"), remembered);
    });
    if (trap.test(104, [&] { return !chosen.endsWith(QLatin1Char('/')); }))
        trap.step(106, [&] { chosen += QLatin1Char('/'); });
    trap.step(108, [&] { Text2->setText(chosen); });
}

void Form1::PushButton4_Click()
{
    Trap trap(platform_, this, QStringLiteral("in Velmora2021/08/31.Form1.PushButton4_Click "));
    QString storedExtension;
    QString extension;
    trap.step(100, [&] { storedExtension = settings_.read(QStringLiteral("Extension"), QStringLiteral("png")); });
    trap.step(100, [&] {
        extension = platform_.inputBox(
            this,
            QStringLiteral("Enter file extension to load:\r\r"
                           "(* for all files, txt for all txt files, doc for all doc files, etc.)"),
            applicationTitle_, storedExtension);
    });
    trap.step(100, [&] {
        if (!extension.isEmpty())
            settings_.save(QStringLiteral("Extension"), extension);
    });
    if (trap.test(102, [&] { return extension.isEmpty(); }))
        return;

    QString lastFolder;
    QString chosen;
    trap.step(104, [&] { lastFolder = settings_.read(QStringLiteral("LastFolder"), QString()); });
    trap.step(104, [&] { chosen = BrowseForFolder(platform_, this, BrowseTitle, lastFolder); });
    if (trap.test(106, [&] { return chosen.isEmpty(); }))
        return;
    trap.step(333, [&] { lastFolder = chosen; });
    trap.step(334, [&] { settings_.save(QStringLiteral("LastFolder"), lastFolder); });

    trap.step(112, [&] { setMousePointer(MousePointer::Hourglass); });
    // The walk and the listing of every folder found. Events are processed per folder
    // meanwhile, so the window keeps painting and other buttons still work on a large
    // tree. The files reach the list in batches: every append makes the view lay out all
    // its rows again, so appending per folder would cost time in the square of the rows.
    // A batch goes in once it is as large as the list (so the list at most doubles, and
    // the appends cost time in proportion to the rows), or half a second after the last.
    QStringList pending;
    QElapsedTimer sinceAppend;
    const auto appendPending = [&] {
        trap.step(132, [&] { ListView1->rows().append(pending); });
        pending.clear();
        sinceAppend.start();
    };
    sinceAppend.start();
    trap.step(116, [&] {
        FilesInFolderTree(chosen, QStringLiteral("*.") + extension, platform_, [&](const QStringList& files) {
            pending += files;
            if (pending.size() >= ListView1->rows().count() || sinceAppend.elapsed() >= 500)
                appendPending();
        });
    });
    appendPending();
    trap.step(136, [&] { setMousePointer(MousePointer::Default); });
}

} // namespace velmora
