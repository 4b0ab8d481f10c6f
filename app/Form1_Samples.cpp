// Sample files: the list of the program's sample images is recorded once (scrambled, in
// the setting "Snapshot"); "Load Sample/Example Files" appends the recorded samples that
// still exist and offers to open their folder (a message says so when the desktop cannot).

#include "Form1.h"

#include "ErrorTrap.h"
#include "FileListView.h"
#include "FileQueries.h"
#include "Paths.h"
#include "SampleFiles.h"
#include "SettingsStore.h"

namespace velmora {

namespace {
const QString SnapshotKey = QStringLiteral("Snapshot");
}

void Form1::SaveSampleSnapshot()
{
    const QStringList names = ListFilesInFolder(programFolder_ + QStringLiteral("/Samples"), QStringLiteral("*.*"));
    const QString plain = SampleListText(programFolder_, names);
    settings_.save(SnapshotKey, ScrambleText(plain, QLatin1String(SampleKey)));
}

void Form1::LoadSampleFiles()
{
    const QString plain = UnscrambleText(settings_.read(SnapshotKey, false), QLatin1String(SampleKey));
    {
        Additions::Addition addition = ListView1->additions().begin();
        for (const QString& part : SampleListParts(plain)) {
            if (FileExists(part) && !IsInList(*ListView1, part))
                addition.append(part);
        }
    }
    const MessageAnswer answer = platform_.messageBox(
        this,
        QStringLiteral("Would you like this software to open the folder where these sample files are stored "
                       "(so that you can view them before working with them)?"),
        applicationTitle_, MessageButtons::YesNo, MessageIcon::None);
    if (answer != MessageAnswer::Yes)
        return;
    const QString folder = programFolder_ + QStringLiteral("/Samples/");
    platform_.openFolder(this, folder, [this, folder](const Failure& failure) {
        showNotOpened(QStringLiteral("The folder"), folder, failure);
    });
}

void Form1::PushButton7_Click()
{
    Trap trap(platform_, this, QStringLiteral("in Velmora2021/08/31.Form1.PushButton7_Click "));
    trap.step(100, [&] { LoadSampleFiles(); });
}

} // namespace velmora
