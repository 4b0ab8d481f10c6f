// "Start Converting": runs the converter once for the whole list (many to one) or once
// per entry (one to one), showing the entry in hand on the progress bar, and reports
// the result.

#include "Form1.h"

#include "CommandLine.h"
#include "DoEvents.h"
#include "ErrorTrap.h"
#include "FileListView.h"
#include "FileStamp.h"
#include "Paths.h"
#include "ProgressBar.h"
#include "RunAndWait.h"

#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

namespace velmora {

namespace {

// At most this many failed files are named in the failure message.
constexpr int NamedFailures = 10;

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
        QStringList lines = failedFiles.mid(0, NamedFailures);
        const qsizetype more = failedFiles.size() - lines.size();
        if (more == 1)
            lines << QStringLiteral("and 1 more file");
        else if (more > 1)
            lines << QStringLiteral("and %1 more files").arg(more);
        text += QStringLiteral("\r\r") + lines.join(QLatin1Char('\r'));
    }
    if (!reason.isEmpty())
        text += QStringLiteral("\r\r") + reason;
    return text;
}

} // namespace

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
        trap.step(firstLine, [&] { setMousePointer(MousePointer::Default); });
        trap.step(firstLine + 2, [&] { ProgressBar1->setValue(0.0); });
        trap.step(firstLine + 4, [&] { ProgressBar1->setText(QStringLiteral("Progress Bar")); });
    };

    if (trap.test(100, [&] { return runInProgress_; }))
        return;
    trap.step(102, [&] { runInProgress_ = true; });

    const auto manyToOne = [&] {
        QString outputPath;
        if (trap.test(112, [&] { return Option4->isChecked(); })) {
            trap.step(114, [&] { outputPath = ManyToOneOutputPath(Text2->text(), true, rows.text(0)); });
        } else {
            trap.step(118, [&] { outputPath = ManyToOneOutputPath(Text2->text(), false, QString()); });
        }
        InputList inputs;
        trap.step(120, [&] { inputs = InputList(); });
        int n = 0;
        trap.step(122, [&] { n = rows.count(); });
        for (int i = 1; i <= n; ++i) {
            // Rows removed under the run: the entries past the end are gone.
            if (i > rows.count())
                continue;
            QString entryPath;
            trap.step(124, [&] { entryPath = rows.text(i - 1); });
            showEntry(i, entryPath, 126);
            trap.step(134, [&] { inputs.append(entryPath); });
        }
        ConverterCommand command;
        trap.step(142, [&] { command = ManyToOneCommand(ToolPath(programFolder_), Text1->text(), inputs, outputPath); });
        const FileStamp outputBefore(outputPath);
        ChildRun run;
        int result = -1;
        trap.step(146, [&] {
            result = RunAndWait(command.program, command.arguments, HiddenWindow, ProgressBar1, ProgressBar1->text(),
                                wholeValue(), rows.count(), &run);
        });
        resetProgress(148);
        if (trap.test(154, [&] { return succeeded(result, outputPath, outputBefore); })) {
            trap.step(156, [&] { show(QStringLiteral("Done.\r\rSWF file created: ") + outputPath); });
        } else {
            trap.step(158, [&] { show(failureMessage({}, failureReason(result, run, command.program))); });
        }
    };

    const auto oneToOne = [&] {
        int n = 0;
        trap.step(162, [&] { n = rows.count(); });
        QString entryPath;
        QString lastEntryPath;
        QStringList failedFiles;
        QString reason;
        int converted = 0;
        for (int i = 1; i <= n; ++i) {
            if (i > rows.count())
                continue;
            trap.step(164, [&] { entryPath = rows.text(i - 1); });
            showEntry(i, entryPath, 166);
            QString baseName;
            trap.step(178, [&] { baseName = OneToOneBaseName(entryPath); });
            QString outputPath;
            // In the entry's own folder with Option4, otherwise in Text2's folder.
            if (trap.test(180, [&] { return !Option4->isChecked(); })) {
                trap.step(182, [&] { outputPath = OneToOneOutputPath(Text2->text(), false, entryPath, baseName); });
            } else {
                trap.step(186, [&] { outputPath = OneToOneOutputPath(Text2->text(), true, entryPath, baseName); });
            }
            ConverterCommand command;
            trap.step(188, [&] { command = OneToOneCommand(ToolPath(programFolder_), entryPath, outputPath); });
            const FileStamp outputBefore(outputPath);
            ChildRun run;
            int result = -1;
            trap.step(190, [&] {
                result = RunAndWait(command.program, command.arguments, HiddenWindow, ProgressBar1,
                                    ProgressBar1->text(), wholeValue(), rows.count(), &run);
            });
            ++converted;
            lastEntryPath = entryPath;
            if (!succeeded(result, outputPath, outputBefore)) {
                failedFiles << GetFileName(entryPath);
                if (reason.isEmpty())
                    reason = failureReason(result, run, command.program);
            }
        }
        resetProgress(194);
        if (trap.test(200, [&] { return converted > 0 && failedFiles.isEmpty(); })) {
            const QString located = QStringLiteral("Done.\r\rOutput SWF files are located in ");
            if (trap.test(202, [&] { return !Option4->isChecked(); })) {
                trap.step(204, [&] { show(located + Text2->text()); });
            } else {
                trap.step(208, [&] { show(located + GetFolderPath(lastEntryPath)); });
            }
        } else {
            trap.step(210, [&] { show(failureMessage(failedFiles, reason)); });
        }
    };

    const auto run = [&] {
        if (trap.test(106, [&] { return rows.count() == 0; })) {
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

    trap.step(216, [&] { runInProgress_ = false; });
}

} // namespace velmora
