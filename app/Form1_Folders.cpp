// The two buttons that ask for a folder: "..." picks the output folder, "Add All PNG
// File(s) In Folder" appends every file of one extension from a folder tree.

#include "Form1.h"

#include "BrowseForFolder.h"
#include "ErrorTrap.h"
#include "FileListView.h"
#include "AppendFolderTree.h"
#include "SettingsStore.h"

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
        saveOnce([&] { settings_.save(QStringLiteral("LastFolderDot"), remembered); });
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
            saveOnce([&] { settings_.save(QStringLiteral("Extension"), extension); });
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
    trap.step(334, [&] { saveOnce([&] { settings_.save(QStringLiteral("LastFolder"), lastFolder); }); });

    trap.step(112, [&] {
        ++treesBeingAdded_;
        setMousePointer(MousePointer::Hourglass);
    });
    // The walk processes events per folder, so the window keeps painting and other
    // buttons still work on a large tree; rows appear as folders are listed, and what
    // is added meanwhile lands after the tree.
    trap.step(116, [&] {
        try {
            Additions::Addition addition = ListView1->additions().begin();
            AppendFolderTree(addition, chosen, QStringLiteral("*.") + extension, platform_);
        } catch (const Failure& failure) {
            // A folder that could not be listed: reported where its files are read.
            trap.step(122, [&] { throw failure; });
        }
    });
    // A second tree started during this one's walk leaves the hourglass to this one, and
    // a conversion run under way keeps it until the run ends.
    trap.step(136, [&] {
        if (--treesBeingAdded_ == 0 && !runInProgress_)
            setMousePointer(MousePointer::Default);
    });
}

} // namespace velmora
