// velmora FILE_OR_FOLDER...: the named files and folders join the list once the load
// sequence has run and the window shows, exactly as a drop of them would add them; and
// the velmora program's own --help, --version and refusal of unknown options.

#include "FormFixture.h"

#include "StartupArguments.h"
#include "TestFiles.h"
#include "velmora_version.h"

#include <QCommandLineParser>
#include <QMimeData>
#include <QProcess>
#include <QtTest>

using namespace velmora;
using velmora::testing::FormFixture;
using velmora::testing::fileUrls;
using velmora::testing::writeFile;

namespace {

QStringList pathsFromArguments(const QStringList& arguments, const QString& workingFolder)
{
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    if (!parser.parse(QStringList{QStringLiteral("velmora")} + arguments))
        qFatal("arguments refused: %s", qPrintable(parser.errorText()));
    return PathsToOpen(parser, workingFolder);
}

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

enum class Session { Offscreen, WithoutDisplay };

// Runs the velmora program with the offscreen platform, or with no display at all (no X
// server, no Wayland, no platform chosen), as over SSH or in a script.
ProgramRun runVelmora(const QStringList& arguments, Session session = Session::Offscreen)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (session == Session::Offscreen) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
    }
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELMORA_PATH), arguments);
    ProgramRun run;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class TestOpenWith : public QObject {
    Q_OBJECT
private slots:
    void aFileAndAFolderJoinTheListAfterTheWindowShows()
    {
        FormFixture fixture;
        const QString png = writeFile(fixture.temp.filePath("in/~picture.png"));
        const QString root = fixture.temp.filePath("tree");
        const QStringList treeFiles{writeFile(root + "/a.txt"), writeFile(root + "/sub/b.png")};
        writeFile(root + "/~lock.png");
        writeFile(root + "/.hidden.png");
        const QStringList paths =
            pathsFromArguments({png, root, fixture.temp.filePath("gone.png")}, fixture.temp.path());

        Form1& form = fixture.load();
        ShowAndOpen(form, paths);
        // The window is up first; the list fills once the event loop runs.
        QVERIFY(form.isVisible());
        QVERIFY(fixture.rows().isEmpty());
        QTRY_COMPARE(fixture.rows(), QStringList{png} + treeFiles);
        QVERIFY(fixture.platform.messages.isEmpty());

        // The same paths dropped on a fresh window give the same rows.
        FormFixture dropped;
        Form1& other = dropped.load();
        other.show();
        QMimeData data;
        data.setUrls(fileUrls(paths));
        other.ListView1_OLEDragDrop(&data);
        QCOMPARE(dropped.rows(), fixture.rows());
    }

    void namesAreTakenAsTheUserMeantThem_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        const QString work = QStringLiteral("/work/here");
        QTest::newRow("absolute, kept as given") << QStringList{"/a//b/./c.png"} << QStringList{"/a//b/./c.png"};
        QTest::newRow("relative, from the working folder")
            << QStringList{"c.png", "./d/e.png", "../f.png"}
            << QStringList{work + "/c.png", work + "/d/e.png", "/work/f.png"};
        QTest::newRow("after --, a name that looks like an option") << QStringList{"--", "-x.png"}
                                                                    << QStringList{work + "/-x.png"};
        QTest::newRow("empty names name nothing") << QStringList{"", "c.png"} << QStringList{work + "/c.png"};
        QTest::newRow("no names") << QStringList{} << QStringList{};
    }
    void namesAreTakenAsTheUserMeantThem()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        QCOMPARE(pathsFromArguments(arguments, QStringLiteral("/work/here")), expected);
    }

    // Over SSH or in a script there is no display: the answers need none.
    void theProgramAnswersHelpAndVersionWithoutADisplay()
    {
        const ProgramRun version = runVelmora({QStringLiteral("--version")}, Session::WithoutDisplay);
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QString::fromLatin1("Velmora " VELMORA_VERSION "\n"));
        QCOMPARE(runVelmora({QStringLiteral("-v")}, Session::WithoutDisplay).out, version.out);

        const ProgramRun help = runVelmora({QStringLiteral("--help")}, Session::WithoutDisplay);
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.out.contains(QStringLiteral("[FILE_OR_FOLDER...]")), qPrintable(help.out));
        QVERIFY2(help.out.contains(QStringLiteral("--version")), qPrintable(help.out));
        const ProgramRun helpAfterAName =
            runVelmora({QStringLiteral("picture.png"), QStringLiteral("-h")}, Session::WithoutDisplay);
        QCOMPARE(helpAfterAName.out, help.out);

        // --help-all adds the options every Qt window program takes.
        const ProgramRun helpAll = runVelmora({QStringLiteral("--help-all")}, Session::WithoutDisplay);
        QCOMPARE(helpAll.exitCode, 0);
        QVERIFY2(helpAll.out.contains(QStringLiteral("-platform")), qPrintable(helpAll.out));

        const ProgramRun unknown = runVelmora({QStringLiteral("--no-such-option")});
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY2(unknown.err.contains(QStringLiteral("no-such-option")), qPrintable(unknown.err));
    }
};

QTEST_MAIN(TestOpenWith)
#include "test_open_with.moc"
