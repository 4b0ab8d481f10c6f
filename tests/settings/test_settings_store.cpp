#include "Failure.h"
#include "SettingsStore.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

using namespace velmora;

class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void textToBoolean_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 no boolean
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("false") << "false" << 0;
        QTest::newRow("TRUE") << "TRUE" << 1;
        QTest::newRow("-1") << "-1" << 1;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("2.5") << "2.5" << 1;
        QTest::newRow("spaces") << " true " << 1;
        QTest::newRow("yes") << "yes" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("Truee") << "Truee" << -1;
    }
    void textToBoolean()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        if (expected < 0) {
            QVERIFY_THROWS_EXCEPTION(Failure, TextToBoolean(text));
        } else {
            QCOMPARE(TextToBoolean(text), expected == 1);
        }
    }

    void defaultsComeBackAsText()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath("Quillmoor.ini"));
        QCOMPARE(store.read("Option1", true), QStringLiteral("1"));
        QCOMPARE(store.read("Option2", false), QStringLiteral("0"));
        QCOMPARE(store.read("Delay", QStringLiteral("1")), QStringLiteral("1"));
        QVERIFY(store.readBoolean("Option3", true));
        store.save("Option3", BooleanToText(false));
        QCOMPARE(store.read("Option3", true), QStringLiteral("False"));
        QVERIFY(!store.readBoolean("Option3", true));
        store.save("Text2", QString());
        QCOMPARE(store.read("Text2", QStringLiteral("/home/x/Desktop/")), QString());
    }

    void textsRoundTripThroughTheFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("equals and semicolon") << "a=b;c=d";
        QTest::newRow("leading spaces") << "   /home/a b/";
        QTest::newRow("comma") << "1,5";
        QTest::newRow("quotes and backslash") << "\"x\" \\y\\";
        QTest::newRow("at sign") << "@Variant(x)";
        QTest::newRow("hash") << "#not a comment";
        QTest::newRow("non-ASCII") << QStringLiteral("/home/ann/Bilder/straße – ü");
        QString every;
        for (int c = 1; c <= 255; ++c)
            every += QChar(c);
        QTest::newRow("every character 1 to 255") << every;
    }
    void textsRoundTripThroughTheFile()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString file = dir.filePath("Quillmoor.ini");
        {
            SettingsStore store(file);
            store.save("Snapshot", text);
        }
        SettingsStore reopened(file);
        QCOMPARE(reopened.read("Snapshot", QStringLiteral("missing")), text);
    }

    void savedValueIsOnDiskAtOnce()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Quillmoor.ini");
        SettingsStore writer(file);
        writer.save("Delay", "2.5");
        SettingsStore reader(file);
        QCOMPARE(reader.read("Delay", QStringLiteral("1")), QStringLiteral("2.5"));
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("[Velmora]"));
    }

    // A settings file that cannot be written is told, never silent: the value stays for this
    // run, and a later save writes everything once the file can be written again.
    void anIniPathThatIsAFolderFailsEverySave()
    {
        QTemporaryDir tmp;
        const QString file = tmp.filePath("Quillmoor.ini");
        QVERIFY(QDir().mkpath(file));
        SettingsStore store(file);
        for (const char* value : {"0.5", "0.75"}) {
            try {
                store.save("Delay", value);
                QFAIL("the save was silent");
            } catch (const Failure& failure) {
                QCOMPARE(failure.description(),
                         "Settings could not be saved to " + file + ": " + qt_error_string(EISDIR));
            }
        }
        QCOMPARE(store.read("Delay", QString()), QStringLiteral("0.75"));

        QVERIFY(QDir(file).removeRecursively());
        store.save("Text2", "/out/");
        QFile onDisk(file);
        QVERIFY(onDisk.open(QIODevice::ReadOnly));
        const QByteArray bytes = onDisk.readAll();
        QVERIFY2(bytes.contains("Delay=0.75") && bytes.contains("Text2=/out/"), bytes.constData());
    }

    // Writes that fail half-way, as on a full disk: a file size limit stops every write past
    // a few bytes, for root too.
    void aWriteThatFailsHalfWayFailsTheSave()
    {
        QTemporaryDir tmp;
        const QString file = tmp.filePath("Quillmoor.ini");
        SettingsStore store(file);
        store.save("Text2", "/out/");
        const QString longText(8192, QLatin1Char('x'));
        rlimit previous{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = 64;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        QString description;
        try {
            store.save("Delay", longText);
        } catch (const Failure& failure) {
            description = failure.description();
        }
        ::setrlimit(RLIMIT_FSIZE, &previous);
        ::signal(SIGXFSZ, previousHandler);
        QCOMPARE(description, "Settings could not be saved to " + file + ": " + qt_error_string(EFBIG));
        // The file on disk is whole: the earlier value, not half of the new one.
        QFile onDisk(file);
        QVERIFY(onDisk.open(QIODevice::ReadOnly));
        const QByteArray bytes = onDisk.readAll();
        QVERIFY(bytes.contains("Text2=/out/"));
        QVERIFY(!bytes.contains("Delay"));
        QCOMPARE(store.read("Delay", QString()), longText);
    }

    // A folder the user may not write, checked as an ordinary user (root writes anywhere).
    void aReadOnlyFolderFailsTheSave()
    {
        QTemporaryDir tmp;
        const QString folder = tmp.filePath("config");
        QVERIFY(QDir().mkpath(folder));
        testing::openToOthers(tmp.path());
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                  | QFile::ExeOther));
        const QString file = folder + "/Quillmoor.ini";
        const testing::ChildResult child = testing::runUnprivileged(tmp.path(), [&] {
            SettingsStore store(file);
            QStringList seen;
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    store.save("Option1", "True");
                    seen << "saved";
                } catch (const Failure& failure) {
                    seen << failure.description();
                }
            }
            seen << (QFile::exists(file) ? "file written" : "no file");
            return seen;
        });
        if (!child.ran)
            QSKIP(qPrintable(child.whyNot));
        const QString refused = "Settings could not be saved to " + file + ": " + qt_error_string(EACCES);
        QCOMPARE(child.lines, QStringList({refused, refused, "no file"}));
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "test_settings_store.moc"
