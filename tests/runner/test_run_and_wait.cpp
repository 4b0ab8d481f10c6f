#include "Failure.h"
#include "ProgressBar.h"
#include "RunAndWait.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace velmora;

namespace {

const QString Child = QStringLiteral(RUNNER_CHILD);

// Bar values by cycle number.
using CycleValues = QMap<int, double>;

struct Shown {
    QString text;
    double value;
};

// The bar as it stood at the end of every cycle, by cycle number.
struct BarLog {
    QMap<int, Shown> cycles;
    int last = 0;
    void attach(ChildRun& run, const ProgressBar& bar, int untilCycle = 0, const QString& release = QString())
    {
        run.cycleDone = [this, &bar, untilCycle, release](int cycle) {
            cycles.insert(cycle, {bar.text(), bar.preciseValue()});
            last = cycle;
            if (cycle == untilCycle)
                QFile(release).open(QIODevice::WriteOnly);
        };
    }
};

void presetBar(ProgressBar& bar, const QString& text, double value)
{
    bar.setText(text);
    bar.setValue(value);
}

} // namespace

class TestRunAndWait : public QObject {
    Q_OBJECT
private slots:
    void resultIsTheExitCode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("expected");
        QTest::newRow("ends at once") << QStringList() << 0;
        QTest::newRow("exit code 3") << QStringList({"--exit", "3"}) << 3;
        QTest::newRow("exit code 255") << QStringList({"--sleep", "150", "--exit", "255"}) << 255;
        QTest::newRow("killed by SIGKILL") << QStringList({"--signal", QString::number(SIGKILL)})
                                           << SignalExitBase + SIGKILL;
        QTest::newRow("killed by SIGTERM") << QStringList({"--signal", QString::number(SIGTERM)})
                                           << SignalExitBase + SIGTERM;
    }
    void resultIsTheExitCode()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, expected);
        QCOMPARE(RunAndWait(Child, arguments), expected);

        // With a bar: the start text comes back, an empty one as "Progress Bar"; short
        // waits leave the value alone.
        ProgressBar bar;
        presetBar(bar, QStringLiteral("Processing: a.png"), 50);
        QCOMPARE(RunAndWait(Child, arguments, HiddenWindow, &bar, bar.text(), 50, 2), expected);
        QCOMPARE(bar.text(), QStringLiteral("Processing: a.png"));
        QCOMPARE(bar.preciseValue(), 50.0);
        presetBar(bar, QString(), 0);
        QCOMPARE(RunAndWait(Child, arguments, 99, &bar, QString(), 0, 1), expected);
        QCOMPARE(bar.text(), QStringLiteral("Progress Bar"));
    }

    // Each cycle waits up to its interval but wakes when the child ends, so a child that
    // ends at once is noticed in a cycle or two even with an interval of a minute.
    void theWaitWakesWhenTheChildEnds()
    {
        ChildRun run;
        run.pollIntervalMs = 60000;
        int cycles = 0;
        run.cycleDone = [&](int cycle) { cycles = cycle; };
        QCOMPARE(RunAndWait(Child, {"--sleep", "20", "--exit", "4"}, HiddenWindow, nullptr, {}, 0, 0, &run), 4);
        QVERIFY2(cycles >= 1 && cycles <= 2, qPrintable(QString::number(cycles)));
    }

    // The window's events are handled as they come, not at the next cycle: with one cycle
    // a minute, a timer that fires during the wait still runs at once (here it lets the
    // child end), and the child's end ends the wait in the first cycle.
    void eventsAreHandledDuringACycle()
    {
        QTemporaryDir temp;
        const QString release = temp.filePath("release");
        ChildRun run;
        run.pollIntervalMs = 60000;
        int cycles = 0;
        run.cycleDone = [&](int cycle) { cycles = cycle; };
        bool handled = false;
        QTimer::singleShot(20, [&] {
            handled = true;
            QFile(release).open(QIODevice::WriteOnly);
        });
        QCOMPARE(RunAndWait(Child, {"--until", release, "--exit", "9"}, HiddenWindow, nullptr, {}, 0, 0, &run), 9);
        QVERIFY(handled);
        QCOMPARE(cycles, 1);
    }

    // terminate() sends SIGTERM to the child of a wait in progress, and only then.
    void terminateStopsTheChild()
    {
        ChildRun run;
        QCOMPARE(run.terminate(), false);
        ProgressBar bar;
        presetBar(bar, QStringLiteral("Processing: a.png"), 100);
        bool sent = false;
        QTimer::singleShot(50, [&] { sent = run.terminate(); });
        QCOMPARE(RunAndWait(Child, {"--sleep", "60000"}, HiddenWindow, &bar, bar.text(), 100, 1, &run),
                 SignalExitBase + SIGTERM);
        QVERIFY(sent);
        QCOMPARE(run.terminate(), false);
        QCOMPARE(bar.text(), QStringLiteral("Processing: a.png"));
    }

    void aProgramThatCannotStart_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("number");
        QTemporaryDir* temp = new QTemporaryDir;
        temp->setAutoRemove(true);
        connect(this, &QObject::destroyed, [temp] { delete temp; });
        const QString plain = temp->filePath("plain.txt");
        QFile file(plain);
        file.open(QIODevice::WriteOnly);
        file.write("not a program\n");
        QTest::newRow("missing") << temp->filePath("missing/png2swf") << 53;
        QTest::newRow("missing in an existing folder") << temp->filePath("png2swf") << 53;
        QTest::newRow("below a file") << plain + "/png2swf" << 53;
        QTest::newRow("not executable") << plain << 70;
        QTest::newRow("a folder") << temp->path() << 70;
        QTest::newRow("empty") << QString() << 5;
        QTest::newRow("a command too long") << Child << int(error::CommandTooLong);
    }
    void aProgramThatCannotStart()
    {
        QFETCH(QString, program);
        QFETCH(int, number);
        ProgressBar bar;
        presetBar(bar, QStringLiteral("Processing: a.png"), 42);
        ChildRun run;
        int cycles = 0;
        run.cycleDone = [&](int) { ++cycles; };
        // One argument beyond what the system takes in one piece (128 KiB) is harmless to
        // programs that start and too long for the one that is not.
        const QStringList arguments{"-o", "x.swf", QString(200 * 1024, QLatin1Char('x'))};
        const int result = RunAndWait(program, arguments, HiddenWindow, &bar, bar.text(), 42, 1, &run);
        QCOMPARE(result, number + ObjectErrorBase);
        QVERIFY(result < 0);
        QCOMPARE(StartErrorDescription(result), error::description(number));
        QCOMPARE(cycles, 0);
        QCOMPARE(bar.text(), QStringLiteral("Processing: a.png"));
        QCOMPARE(bar.preciseValue(), 42.0);
    }

    void argumentsReachTheChildUnchanged()
    {
        QTemporaryDir temp;
        const QString report = temp.filePath("report");
        const QStringList odd = {"a b.png", "\"quoted\".png", "$HOME", "`id`;|&", "Ærø ünï 日本.png",
                                 "-o", "--", "*", "", "back\\slash", "line\nfeed"};
        QCOMPARE(RunAndWait(Child, QStringList({"--report", report}) + odd), 0);
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QList<QByteArray> parts = written.split('\0');
        // The program, the two report arguments, the odd ones, then what stdin gave: EOF.
        QCOMPARE(parts.size(), 3 + odd.size() + 1);
        QCOMPARE(parts.takeLast(), QByteArray("stdin:0"));
        QStringList received;
        for (int i = 3; i < parts.size(); ++i)
            received << QString::fromUtf8(parts[i]);
        QCOMPARE(received, odd);
    }

    void errorOutputIsCapturedAndBounded_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("none") << QStringList() << QByteArray() << false << QString();
        QTest::newRow("two lines")
            << QStringList({"--stderr", "png2swf: b.png: not a PNG file\nsecond line\n", "--exit", "1"})
            << QByteArray("png2swf: b.png: not a PNG file\nsecond line\n") << false
            << QStringLiteral("png2swf: b.png: not a PNG file");
        QTest::newRow("blank lines first") << QStringList({"--stderr", "\r\n  \n warning ünï \r\nx"})
                                           << QByteArray("\r\n  \n warning \xc3\xbcn\xc3\xaf \r\nx") << false
                                           << QString::fromUtf8("warning ünï");
        QTest::newRow("exactly the limit") << QStringList({"--stderr-bytes", QString::number(ErrorOutputLimit)})
                                           << QByteArray() << false << QString(63, 'x');
        // Far more than a pipe holds: the child must not block on a full pipe.
        QTest::newRow("1 MiB") << QStringList({"--stderr-bytes", "1048576", "--exit", "6"}) << QByteArray() << true
                               << QString(63, 'x');
    }
    void errorOutputIsCapturedAndBounded()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expected);
        QFETCH(bool, cut);
        QFETCH(QString, firstLine);
        // Also with cycles that do not wait at all: the pipe is still read every cycle.
        for (const int interval : {100, 0}) {
            ChildRun run;
            run.pollIntervalMs = interval;
            run.errorOutput = "left from before";
            run.errorOutputCut = true;
            RunAndWait(Child, arguments, HiddenWindow, nullptr, {}, 0, 0, &run);
            if (expected.isEmpty() && !firstLine.isEmpty()) {
                QCOMPARE(run.errorOutput.size(), ErrorOutputLimit);
                QVERIFY(run.errorOutput.startsWith(QByteArray(63, 'x') + '\n'));
            } else {
                QCOMPARE(run.errorOutput, expected);
            }
            QCOMPARE(run.errorOutputCut, cut);
            QCOMPARE(FirstErrorLine(run.errorOutput), firstLine);
        }
    }

    // The bar's value creeps every 150 cycles from cycle 50 on, by a tenth of one
    // entry's share rounded half to even, up to the next entry's share less one step.
    // A short interval and a child that ends on a cue make hundreds of cycles quick.
    void theValueCreeps_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("startValue");
        QTest::addColumn<CycleValues>("expected"); // cycle -> value; 0 before cycle 50
        QTest::addColumn<int>("shown");                  // what the bar draws at the end
        QMap<int, double> one{{49, 0}, {50, 0}, {51, 0}, {199, 0}, {200, 10}, {350, 20}, {1250, 80},
                              {1399, 80}, {1400, 90}, {1550, 90}, {1700, 90}};
        QTest::newRow("count 1, start 0") << 1 << 0 << one << 90;
        QMap<int, double> four{{50, 25}, {200, 27}, {350, 29}, {1700, 47}, {1850, 48}, {2000, 48}};
        QTest::newRow("count 4, start 25: step 2.5 rounds to 2") << 4 << 25 << four << 48;
        QMap<int, double> over{{50, 100}, {200, 110}, {350, 120}};
        QTest::newRow("count 1, start 100: shown as 100") << 1 << 100 << over << 100;
        QMap<int, double> many{{50, 30}, {200, 30}, {350, 30}};
        QTest::newRow("count 20: step 0") << 20 << 30 << many << 30;
        QMap<int, double> none{{50, 42}, {200, 42}, {350, 42}};
        QTest::newRow("count 0: the value stays") << 0 << 30 << none << 42;
    }
    void theValueCreeps()
    {
        QFETCH(int, count);
        QFETCH(int, startValue);
        QFETCH(CycleValues, expected);
        QFETCH(int, shown);
        QTemporaryDir temp;
        const QString release = temp.filePath("release");
        ProgressBar bar;
        // The bar's own value differs from the start value for count 0 only.
        presetBar(bar, QString(), count == 0 ? 42 : startValue);
        ChildRun run;
        run.pollIntervalMs = 0;
        BarLog log;
        const int lastCycle = expected.lastKey();
        log.attach(run, bar, lastCycle, release);
        QCOMPARE(RunAndWait(Child, {"--until", release, "--exit", "7"}, HiddenWindow, &bar, QString(), startValue,
                            count, &run),
                 7);
        QVERIFY(log.last >= lastCycle);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(log.cycles.value(it.key()).value, it.value());
        QCOMPARE(log.cycles.value(49).text, QString());
        QCOMPARE(log.cycles.value(50).text, QStringLiteral("Please wait.. 0"));
        QCOMPARE(log.cycles.value(lastCycle).text, QStringLiteral("Please wait.. %1").arg(lastCycle - 50));
        QCOMPARE(bar.text(), QStringLiteral("Progress Bar"));
        QCOMPARE(bar.value(), shown);
    }

    // A real wait with the real interval: the notice appears from cycle 50, about the
    // fifth second, after the start text and ", ", and counts up from 0.
    void theWaitingNoticeAfterFiveSeconds()
    {
        QTemporaryDir temp;
        const QString release = temp.filePath("release");
        ProgressBar bar;
        const QString start = QStringLiteral("Processing: a.png");
        presetBar(bar, start, 25);
        ChildRun run;
        BarLog log;
        log.attach(run, bar, 53, release);
        QCOMPARE(RunAndWait(Child, {"--until", release}, HiddenWindow, &bar, start, 25, 4, &run), 0);
        QCOMPARE(log.cycles.value(1).text, start);
        QCOMPARE(log.cycles.value(49).text, start);
        QCOMPARE(log.cycles.value(50).text, start + ", Please wait.. 0");
        QCOMPARE(log.cycles.value(51).text, start + ", Please wait.. 1");
        QCOMPARE(log.cycles.value(53).text, start + ", Please wait.. 3");
        QCOMPARE(log.cycles.value(53).value, 25.0);
        QCOMPARE(bar.text(), start);
    }

    // The window may close while the converter runs: the program ends at once, the child
    // carries on, even when it writes to its error output after that.
    void theChildOutlivesTheProgram()
    {
        QTemporaryDir temp;
        const QString marker = temp.filePath("done");
        QCOMPARE(RunAndWait(QStringLiteral(RUNNER_PARENT),
                            {Child, "--sleep", "300", "--stderr", "still here\n", "--touch", marker}),
                 0);
        QVERIFY(!QFile::exists(marker));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 20000);
    }
};

QTEST_MAIN(TestRunAndWait)
#include "test_run_and_wait.moc"
