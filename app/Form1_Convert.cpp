// "Start Converting": runs the converter once for the whole list (many to one) or once
// per entry (one to one), showing the entry in hand on the progress bar, and reports
// the result.

#include "Form1.h"

#include "CommandLine.h"
#include "DoEvents.h"
#include "ErrorTrap.h"
#include "FileListView.h"
#include "FileStamp.h"
#include "FramePacer.h"
#include "InputListFile.h"
#include "MovieNames.h"
#include "Paths.h"
#include "ProgressBar.h"
#include "RunAndWait.h"

#include <QLineEdit>
#include <QRadioButton>

#include <cmath>
#include <memory>

namespace velmora {

namespace {

// At most this many failed files are named in the failure message.
constexpr int NamedFailures = 10;

// The first `most` of `names`, then, when some are left over, the line `rest` makes of
// their number.
template <class RestLine>
QStringList firstNamed(const QStringList& names, int most, RestLine rest)
{
    QStringList lines = names.mid(0, most);
    if (const qsizetype more = names.size() - lines.size(); more > 0)
        lines << rest(more);
    return lines;
}

// A converter run counts only when the converter said so and the output is there, written
// by this run: a file left from an earlier run does not make a failed run a success, even
// one whose converter said 0.
bool succeeded(int result, const QString& outputPath, const FileStamp& beforeTheRun)
{
    return result == 0 && FileExists(outputPath) && FileStamp(outputPath) != beforeTheRun;
}

// Why a run failed, in one line: the converter's own first message, or why it could not
// be started. "" when there is nothing to tell (no command was formed).
QString failureReason(int result, const ChildRun& run, const QString& program)
{
    const QString line = FirstErrorLine(run.errorOutput);
    if (!line.isEmpty())
        return line;
    const QString startError = StartErrorDescription(result);
    if (!startError.isEmpty() && !program.isEmpty())
        return QStringLiteral("Cannot start ") + program + QStringLiteral(": ") + startError;
    return QString();
}

// "Conversion failed." with, each after a blank line, the files that failed and the reason.
QString failureMessage(const QStringList& failedFiles, const QString& reason)
{
    QString text = QStringLiteral("Conversion failed.");
    if (!failedFiles.isEmpty()) {
        const QStringList lines = firstNamed(failedFiles, NamedFailures, [](qsizetype more) {
            return more == 1 ? QStringLiteral("and 1 more file") : QStringLiteral("and %1 more files").arg(more);
        });
        text += QStringLiteral("\r\r") + lines.join(QLatin1Char('\r'));
    }
    if (!reason.isEmpty())
        text += QStringLiteral("\r\r") + reason;
    return text;
}

// At most this many renamed movies are named in the success message.
constexpr int NamedRenames = 10;

// After a success: CR CR, why some movies have other names than their images, and those
// movies, one per line.
QString renamedLines(const QStringList& renamed)
{
    if (renamed.isEmpty())
        return QString();
    const QStringList lines =
        firstNamed(renamed, NamedRenames, [](qsizetype more) { return QStringLiteral("and %1 more").arg(more); });
    return QStringLiteral("\r\rSome images have the same name, so these movies were given new names:\r")
           + lines.join(QLatin1Char('\r'));
}

constexpr QLatin1String Stopped("Conversion stopped.");
constexpr QLatin1String StillBeingAdded("Files are still being added to the list.\r\r"
                                        "Please press Start Converting again when they are all listed.");

} // namespace

void Form1::Form_EscapeKey()
{
    if (!runInProgress_ || stopAsked_ || stopRequested_)
        return;
    stopAsked_ = true;
    const MessageAnswer answer = platform_.messageBox(this, QStringLiteral("Stop converting?"), applicationTitle_,
                                                      MessageButtons::YesNo, MessageIcon::None);
    stopAsked_ = false;
    if (answer != MessageAnswer::Yes || !runInProgress_)
        return;
    stopRequested_ = true;
    if (activeRun_)
        activeRun_->terminate();
}

void Form1::PushButton5_Click()
{
    Trap trap(platform_, this, QStringLiteral("in Velmora2021/08/31.Form1.PushButton5_Click "));
    FileListModel& rows = ListView1->rows();
    const auto show = [&](const QString& text) {
        platform_.messageBox(this, text, applicationTitle_, MessageButtons::Ok, MessageIcon::None);
    };
    const auto wholeValue = [&] { return static_cast<int>(std::nearbyint(ProgressBar1->preciseValue())); };
    const auto showEntry = [&](int i, const QString& entry, int valueLine) {
        trap.step(valueLine, [&] { ProgressBar1->setValue(double(i) / rows.count() * 100); });
        trap.step(valueLine + 2, [&] { ProgressBar1->setText(QStringLiteral("Processing: ") + GetFileName(entry)); });
        trap.step(valueLine + 4, DoEvents);
        trap.step(valueLine + 6, [&] { setMousePointer(MousePointer::Hourglass); });
    };
    const auto resetProgress = [&](int firstLine) {
        // A folder tree still being added keeps the hourglass; its walk clears it.
        trap.step(firstLine, [&] {
            if (treesBeingAdded_ == 0)
                setMousePointer(MousePointer::Default);
        });
        trap.step(firstLine + 2, [&] { ProgressBar1->setValue(0.0); });
        trap.step(firstLine + 4, [&] { ProgressBar1->setText(QStringLiteral("Progress Bar")); });
    };

    if (trap.test(100, [&] { return runInProgress_; }))
        return;
    trap.step(102, [&] {
        runInProgress_ = true;
        stopRequested_ = false;
    });

    // The run converts the rows the list shows now, in this order, whatever happens to the
    // list while it goes on (rows dragged, added or removed).
    QStringList entries;

    const auto manyToOne = [&] {
        QString outputPath;
        if (trap.test(112, [&] { return Option4->isChecked(); })) {
            trap.step(114, [&] { outputPath = ManyToOneOutputPath(Text2->text(), true, entries.first()); });
        } else {
            trap.step(118, [&] { outputPath = ManyToOneOutputPath(Text2->text(), false, QString()); });
        }
        InputList inputs;
        trap.step(120, [&] { inputs = InputList(); });
        int n = 0;
        trap.step(122, [&] { n = int(entries.size()); });
        FramePacer pacer;
        for (int i = 1; i <= n && !stopRequested_; ++i) {
            QString entryPath;
            trap.step(124, [&] { entryPath = entries[i - 1]; });
            // The bar and the window's events once per display frame, and for the last entry.
            if (pacer.due() || i == n)
                showEntry(i, entryPath, 126);
            trap.step(134, [&] { inputs.append(entryPath); });
        }
        ConverterCommand command;
        std::unique_ptr<InputListFile> listFile; // the converter's standard input
        const FileStamp outputBefore(outputPath);
        ChildRun run;
        int result = -1;
        if (!stopRequested_) {
            trap.step(142, [&] {
                command = ManyToOneCommand(ToolPath(programFolder_), Text1->text(), inputs, outputPath);
                listFile = std::make_unique<InputListFile>(inputs.nulSeparated);
                run.standardInput = listFile->descriptor();
            });
            activeRun_ = &run;
            trap.step(146, [&] {
                result = RunAndWait(command.program, command.arguments, HiddenWindow, ProgressBar1,
                                    ProgressBar1->text(), wholeValue(), rows.count(), &run);
            });
            activeRun_ = nullptr;
        }
        resetProgress(148);
        if (stopRequested_ && !succeeded(result, outputPath, outputBefore)) {
            trap.step(158, [&] { show(QString(Stopped)); });
        } else if (trap.test(154, [&] { return succeeded(result, outputPath, outputBefore); })) {
            trap.step(156, [&] { show(QStringLiteral("Done.\r\rSWF file created: ") + outputPath); });
        } else {
            trap.step(158, [&] { show(failureMessage({}, failureReason(result, run, command.program))); });
        }
    };

    const auto oneToOne = [&] {
        int n = 0;
        trap.step(162, [&] { n = int(entries.size()); });
        // Every movie's name is settled before the first one is written: a movie that must
        // be renamed takes a name no other movie of the run takes and no file already has.
        QStringList plannedPaths;
        for (const QString& entry : std::as_const(entries)) {
            QString baseName;
            trap.step(178, [&] { baseName = OneToOneBaseName(entry); });
            QString outputPath;
            // In the entry's own folder with Option4, otherwise in Text2's folder.
            if (trap.test(180, [&] { return !Option4->isChecked(); })) {
                trap.step(182, [&] { outputPath = OneToOneOutputPath(Text2->text(), false, entry, baseName); });
            } else {
                trap.step(186, [&] { outputPath = OneToOneOutputPath(Text2->text(), true, entry, baseName); });
            }
            plannedPaths << outputPath;
        }
        const QStringList outputPaths = MovieNames(plannedPaths);
        QString entryPath;
        QString lastEntryPath;
        QStringList failedFiles;
        QString reason;
        QStringList renamed;
        int finished = 0; // movies written; every other entry run is in failedFiles
        bool stopped = false;
        for (int i = 1; i <= n; ++i) {
            if (stopRequested_) {
                stopped = true;
                break;
            }
            trap.step(164, [&] { entryPath = entries[i - 1]; });
            showEntry(i, entryPath, 166);
            if (stopRequested_) {
                stopped = true;
                break;
            }
            const QString& outputPath = outputPaths[i - 1];
            ConverterCommand command;
            trap.step(188, [&] { command = OneToOneCommand(ToolPath(programFolder_), entryPath, outputPath); });
            const FileStamp outputBefore(outputPath);
            ChildRun run;
            int result = -1;
            activeRun_ = &run;
            trap.step(190, [&] {
                result = RunAndWait(command.program, command.arguments, HiddenWindow, ProgressBar1,
                                    ProgressBar1->text(), wholeValue(), rows.count(), &run);
            });
            activeRun_ = nullptr;
            if (succeeded(result, outputPath, outputBefore)) {
                ++finished;
                if (outputPath != plannedPaths[i - 1])
                    renamed << outputPath;
            } else if (stopRequested_) {
                stopped = true;
                break;
            } else {
                failedFiles << GetFileName(entryPath);
                if (reason.isEmpty())
                    reason = failureReason(result, run, command.program);
            }
            lastEntryPath = entryPath;
        }
        resetProgress(194);
        if (stopped) {
            trap.step(210, [&] {
                show(QString(Stopped) + QStringLiteral("\r\rMovies finished: %1 of %2").arg(finished).arg(n));
            });
        } else if (trap.test(200, [&] { return finished > 0 && failedFiles.isEmpty(); })) {
            const QString located = QStringLiteral("Done.\r\rOutput SWF files are located in ");
            if (trap.test(202, [&] { return !Option4->isChecked(); })) {
                trap.step(204, [&] { show(located + Text2->text() + renamedLines(renamed)); });
            } else {
                trap.step(208, [&] { show(located + GetFolderPath(lastEntryPath) + renamedLines(renamed)); });
            }
        } else {
            trap.step(210, [&] { show(failureMessage(failedFiles, reason)); });
        }
    };

    const auto run = [&] {
        // A list still filling (a folder being read) is not converted half.
        if (trap.test(104, [&] { return ListView1->additions().underWay(); })) {
            trap.step(104, [&] { show(QString(StillBeingAdded)); });
            return;
        }
        trap.step(104, [&] { entries = rows.texts(); });
        if (trap.test(106, [&] { return entries.isEmpty(); })) {
            trap.step(106, [&] { show(QStringLiteral("No files added.")); });
            return;
        }
        if (trap.test(108, [&] { return !IsFolder(Text2->text()) && !Option4->isChecked(); })) {
            trap.step(108, [&] { show(QStringLiteral("Folder does not exist. Please select another folder.")); });
            return;
        }
        if (trap.test(110, [&] { return Option1->isChecked(); }))
            manyToOne();
        else if (trap.test(160, [&] { return Option2->isChecked(); }))
            oneToOne();
    };
    run();

    trap.step(216, [&] {
        runInProgress_ = false;
        stopRequested_ = false;
    });
}

} // namespace velmora
