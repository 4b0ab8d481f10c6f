#include "FormFixture.h"
#include "SampleFiles.h"

#include "TestFiles.h"

#include <QPushButton>
#include <QtTest>

#include <cerrno>

using namespace velmora;
using velmora::testing::writeFile;
using velmora::testing::FormFixture;

namespace {

const QString Question = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored "
    "(so that you can view them before working with them)?");

QString unscrambled(const QString& stored)
{
    return UnscrambleText(stored, QLatin1String(SampleKey));
}

// Every byte value from 1 to 255, with each key letter meeting each value.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int round = 0; round < 8; ++round)
        for (int value = 1; value <= 255; ++value)
            bytes.append(static_cast<char>(value));
    return bytes;
}

} // namespace

class TestFormSamples : public QObject {
    Q_OBJECT
private slots:
    void scrambleRoundTripsEveryByteAndNeverGivesZero()
    {
        const QByteArray key(SampleKey);
        const QByteArray plain = everyByte();
        int pumps = 0;
        const QByteArray scrambled = ScrambleBytes(plain, key, [&] { ++pumps; });
        QCOMPARE(pumps, plain.size());
        QVERIFY(!scrambled.contains('\0'));
        QCOMPARE(UnscrambleBytes(scrambled, key, {}), plain);
        // 255 + "t" (116) wraps to 116, "t" - "t" would be 0 and wraps to 255.
        QCOMPARE(ScrambleBytes(QByteArray("\xff"), key, {}), QByteArray("t"));
        QCOMPARE(UnscrambleBytes(QByteArray("t"), key, {}), QByteArray("\xff"));
        // The key starts over after its eighth letter.
        QCOMPARE(ScrambleBytes(QByteArray(9, '\x01'), key, {}), QByteArray("ujefxfmmu"));
    }

    void scrambledTextsSurviveTheSettingsStore_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("code-page characters") << QString::fromLatin1(everyByte());
        QTest::newRow("any path") << QStringLiteral("/home/zoë/日本/Ünïcode ✓.png|/tmp/a b|c.png");
        QTest::newRow("empty") << QString();
    }
    void scrambledTextsSurviveTheSettingsStore()
    {
        QFETCH(QString, plain);
        const QString scrambled = ScrambleText(plain, QLatin1String(SampleKey), {});
        for (const QChar c : scrambled)
            QVERIFY(c.unicode() >= 1 && c.unicode() <= 255);
        QTemporaryDir temp;
        SettingsStore(temp.filePath("store.ini")).save("Snapshot", scrambled);
        const QString stored = SettingsStore(temp.filePath("store.ini")).read("Snapshot", QString());
        QCOMPARE(stored, scrambled);
        QCOMPARE(UnscrambleText(stored, QLatin1String(SampleKey), {}), plain);
    }

    void firstStartRecordsTheSamplesScrambled()
    {
        FormFixture fixture;
        writeFile(fixture.programPath("Samples/frame2.png"));
        writeFile(fixture.programPath("Samples/frame10.png"));
        writeFile(fixture.programPath("Samples/sub/not-a-sample.png"));
        fixture.load();

        const QString stored = fixture.stored("Snapshot");
        QVERIFY(!stored.contains("Samples"));
        QVERIFY(!stored.contains("frame"));
        const QString samples = fixture.programFolder + "/Samples/";
        QCOMPARE(unscrambled(stored), samples + "frame2.png|" + samples + "frame10.png");
        QVERIFY(fixture.platform.messages.isEmpty());

        // Later starts keep the recorded list: a file added since is no sample.
        writeFile(fixture.programPath("Samples/frame3.png"));
        fixture.load();
        QCOMPARE(fixture.stored("Snapshot"), stored);
    }

    void anEmptySamplesFolderIsRecordedAgainAtTheNextStart()
    {
        FormFixture fixture;
        QDir().mkpath(fixture.programPath("Samples"));
        fixture.load();
        QCOMPARE(fixture.stored("Snapshot"), QString());

        writeFile(fixture.programPath("Samples/a.png"));
        fixture.load();
        QCOMPARE(unscrambled(fixture.stored("Snapshot")), fixture.programPath("Samples/a.png"));
    }

    void loadingAppendsEachExistingSampleOnceAndAsks()
    {
        FormFixture fixture;
        const QString a = fixture.programPath("Samples/a.png");
        const QString b = fixture.programPath("Samples/b.png");
        writeFile(a);
        writeFile(b);
        Form1& form = fixture.load();
        form.ListView1->rows().append("/mine.png");

        fixture.platform.messageAnswers << MessageAnswer::No << MessageAnswer::Yes;
        QTest::mouseClick(form.PushButton7, Qt::LeftButton);
        QCOMPARE(fixture.rows(), QStringList({"/mine.png", a, b}));
        QVERIFY(fixture.platform.openedFolders.isEmpty());

        QTest::mouseClick(form.PushButton7, Qt::LeftButton);
        QCOMPARE(fixture.rows(), QStringList({"/mine.png", a, b}));
        QCOMPARE(fixture.platform.openedFolders, QStringList{fixture.programFolder + "/Samples/"});
        QCOMPARE(fixture.platform.messages.size(), 2);
        for (const auto& message : fixture.platform.messages) {
            QCOMPARE(message.text, Question);
            QCOMPARE(message.title, form.applicationTitle());
            QCOMPARE(message.buttons, MessageButtons::YesNo);
        }

        // A deleted sample is left out without a word.
        QFile::remove(a);
        form.ListView1->rows().clear();
        QTest::mouseClick(form.PushButton7, Qt::LeftButton);
        QCOMPARE(fixture.rows(), QStringList{b});
        QCOMPARE(fixture.platform.messages.size(), 3);
        QCOMPARE(fixture.platform.openedFolders.size(), 1);
    }

    // No file manager to open the folder with: a message says so.
    void aSamplesFolderThatCannotBeOpenedIsTold()
    {
        FormFixture fixture;
        writeFile(fixture.programPath("Samples/a.png"));
        Form1& form = fixture.load();
        fixture.platform.openFailure = "No program to open it was found.";
        fixture.platform.messageAnswers << MessageAnswer::Yes;
        QTest::mouseClick(form.PushButton7, Qt::LeftButton);
        QCOMPARE(fixture.platform.openedFolders, QStringList{fixture.programFolder + "/Samples/"});
        QCOMPARE(fixture.platform.messageTexts(),
                 QStringList({Question, "The folder could not be opened:\r\r" + fixture.programFolder
                                            + "/Samples/\r\rNo program to open it was found."}));
        QCOMPARE(fixture.platform.messages.last().icon, MessageIcon::Exclamation);
        QCOMPARE(fixture.rows(), QStringList{fixture.programPath("Samples/a.png")});
    }

    // A Samples folder that is there but cannot be listed at the first start is reported by
    // the load, at the lines of the first-run set-up.
    void aSamplesFolderThatCannotBeListedIsReportedAtLoad()
    {
        FormFixture fixture;
        QVERIFY(QFile::link(fixture.programPath("Samples"), fixture.programPath("Samples")));
        fixture.load();
        const QStringList texts = fixture.platform.messageTexts();
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts[0].startsWith(qt_error_string(ELOOP) + ": " + fixture.programPath("Samples/")));
        QVERIFY(texts[0].contains("Form_Load at line 108\r\r"));
        QVERIFY(texts[1].contains("Form_Load at line 126\r\r"));
    }

    // The recorded list names the samples where the program was first started (a build tree
    // since moved away); the program's own folder holds them now.
    void recordedSamplesThatAreGoneGiveWayToTheProgramFolders()
    {
        FormFixture fixture;
        const QString moved = fixture.temp.filePath("moved");
        fixture.settings->save("Snapshot", ScrambleText(SampleListText(moved, {"a.png", "b.png"}),
                                                        QLatin1String(SampleKey), {}));
        const QString a = writeFile(fixture.programPath("Samples/a.png"));
        Form1& form = fixture.load();
        fixture.platform.messageAnswers << MessageAnswer::No;
        QTest::mouseClick(form.PushButton7, Qt::LeftButton);
        QCOMPARE(fixture.rows(), QStringList{a});
        QCOMPARE(fixture.platform.messageTexts(), QStringList{Question});
        QCOMPARE(unscrambled(fixture.stored("Snapshot")), a);
    }

    // The same, with a settings file that cannot be written: the failure was told at the
    // load, so recording the list again tells it no second time, and the samples load.
    void samplesOfTheProgramFolderLoadWhenTheSettingsCannotBeSaved()
    {
        FormFixture fixture;
        fixture.settings->save("Snapshot", ScrambleText(SampleListText(fixture.temp.filePath("moved"), {"a.png"}),
                                                        QLatin1String(SampleKey), {}));
        const QString a = writeFile(fixture.programPath("Samples/a.png"));
        QVERIFY(QFile::remove(fixture.settingsFile));
        QVERIFY(QDir().mkpath(fixture.settingsFile));
        Form1& form = fixture.load();
        const QStringList atLoad = fixture.platform.messageTexts();
        QCOMPARE(atLoad.size(), 1);
        fixture.platform.messageAnswers << MessageAnswer::No;
        QTest::mouseClick(form.PushButton7, Qt::LeftButton);
        QCOMPARE(fixture.rows(), QStringList{a});
        QCOMPARE(fixture.platform.messageTexts(), atLoad + QStringList{Question});
    }

    // No samples anywhere: the button says so and offers no folder. (Asking to open the
    // folder, as it did, offered a folder that holds nothing or is not there.)
    void withNoSamplesAtAllAMessageSaysSo_data()
    {
        QTest::addColumn<QStringList>("recorded");
        QTest::addColumn<bool>("emptyFolder");
        QTest::newRow("nothing recorded, no Samples folder") << QStringList{} << false;
        QTest::newRow("recorded samples gone, Samples folder empty") << QStringList{"a.png"} << true;
    }
    void withNoSamplesAtAllAMessageSaysSo()
    {
        QFETCH(QStringList, recorded);
        QFETCH(bool, emptyFolder);
        FormFixture fixture;
        if (emptyFolder)
            QDir().mkpath(fixture.programPath("Samples"));
        Form1& form = fixture.create();
        if (!recorded.isEmpty())
            fixture.settings->save("Snapshot", ScrambleText(SampleListText(fixture.programFolder, recorded),
                                                            QLatin1String(SampleKey), {}));
        QTest::mouseClick(form.PushButton7, Qt::LeftButton);
        QVERIFY(fixture.rows().isEmpty());
        QCOMPARE(fixture.platform.messageTexts(),
                 QStringList{"There are no sample files to load. They belong in the folder:\r\r"
                             + fixture.programFolder + "/Samples/"});
        QCOMPARE(fixture.platform.messages[0].buttons, MessageButtons::Ok);
        QCOMPARE(fixture.platform.messages[0].title, form.applicationTitle());
        QVERIFY(fixture.platform.openedFolders.isEmpty());
    }

    void aFailureWhileLoadingIsReportedAndEndsTheLoading()
    {
        FormFixture fixture;
        Form1& form = fixture.create();
        // A stored list longer than the scrambling takes.
        fixture.settings->save("Snapshot", QString(40000, QLatin1Char('x')));
        QTest::mouseClick(form.PushButton7, Qt::LeftButton);
        QCOMPARE(fixture.platform.messages.size(), 1);
        QCOMPARE(fixture.platform.messages[0].title, QStringLiteral("Application Error"));
        QVERIFY(fixture.platform.messages[0].text.contains(
            "in Velmora2021/08/31.Form1.PushButton7_Click at line 100"));
        QVERIFY(fixture.rows().isEmpty());
    }
};

QTEST_MAIN(TestFormSamples)
#include "test_form_samples.moc"
