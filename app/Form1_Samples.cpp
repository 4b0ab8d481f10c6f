// Sample files: the list of the program's sample images is recorded once (scrambled, in
// the setting "Snapshot"); "Load Sample/Example Files" appends the recorded samples that
// still exist and offers to open their folder (a message says so when the desktop cannot).
// A recorded list of which nothing exists any more (the program was moved or installed
// elsewhere) is recorded again from the program's own folder; with no samples at all the
// button says so instead of offering a folder that holds none.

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

QString Form1::samplesFolder() const
{
    return programFolder_ + QStringLiteral("/Samples/");
}

void Form1::SaveSampleSnapshot()
{
    const QStringList names = ListFilesInFolder(samplesFolder(), QStringLiteral("*.*"));
    const QString plain = SampleListText(programFolder_, names);
    settings_.save(SnapshotKey, ScrambleText(plain, QLatin1String(SampleKey)));
}

QStringList Form1::recordedSamples()
{
    const QString plain = UnscrambleText(settings_.read(SnapshotKey, false), QLatin1String(SampleKey));
    QStringList samples;
    for (const QString& part : SampleListParts(plain)) {
        if (FileExists(part))
            samples << part;
    }
    return samples;
}

void Form1::LoadSampleFiles()
{
    QStringList samples = recordedSamples();
    if (samples.isEmpty() && !ListFilesInFolder(samplesFolder(), QStringLiteral("*.*")).isEmpty()) {
        saveOnce([&] { SaveSampleSnapshot(); });
        samples = recordedSamples();
    }
    if (samples.isEmpty()) {
        platform_.messageBox(
            this, QStringLiteral("There are no sample files to load. They belong in the folder:\r\r") + samplesFolder(),
            applicationTitle_, MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }
    {
        Additions::Addition addition = ListView1->additions().begin();
        for (const QString& sample : samples) {
            if (!IsInList(*ListView1, sample))
                addition.append(sample);
        }
    }
    const MessageAnswer answer = platform_.messageBox(
        this,
        QStringLiteral("Would you like this software to open the folder where these sample files are stored "
                       "(so that you can view them before working with them)?"),
        applicationTitle_, MessageButtons::YesNo, MessageIcon::None);
    if (answer != MessageAnswer::Yes)
        return;
    openFolderOrTell(samplesFolder());
}

void Form1::PushButton7_Click()
{
    Trap trap(platform_, this, QStringLiteral("in Velmora2021/08/31.Form1.PushButton7_Click "));
    trap.step(100, [&] { LoadSampleFiles(); });
}

} // namespace velmora
