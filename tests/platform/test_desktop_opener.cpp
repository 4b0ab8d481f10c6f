// Opening addresses and folders through the desktop, with a stand-in xdg-open on PATH that
// records what it was given and ends as told.

#include "DesktopOpener.h"
#include "EnvironmentGuard.h"
#include "Failure.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using velmora::testing::writeFile;

class TestDesktopOpener : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;

    // A PATH holding only an xdg-open that writes its argument to `given` and runs `then`.
    void standInOpener(testing::EnvironmentGuard& environment, const QString& then)
    {
        const QString bin = tmp_.filePath("bin");
        const QString script = writeFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '"
                                                                 + QFile::encodeName(tmp_.filePath("given"))
                                                                 + "'\n" + then.toUtf8() + "\n");
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        environment.set("PATH", QFile::encodeName(bin));
    }

    QByteArray given() const
    {
        QFile file(tmp_.filePath("given"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init() { QFile::remove(tmp_.filePath("given")); }

    // What xdg-open's end says, told as it comes. An end after the first moment is that of
    // a browser xdg-open kept in the foreground, and no failure.
    void whatXdgOpenSays_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("reason"); // "" when it opened
        QTest::newRow("opened") << "/bin/touch \"$ENDED\"; exit 0" << "";
        QTest::newRow("no browser or file manager") << "exit 3"
            << "No program to open it was found (no web browser or file manager is set up).";
        QTest::newRow("the opener failed") << "exit 4" << "The program that should open it failed.";
        QTest::newRow("missing file") << "exit 2" << "It does not exist.";
        QTest::newRow("another code") << "exit 9" << "xdg-open ended with code 9.";
        QTest::newRow("killed") << "kill -KILL $$" << "xdg-open was ended by signal 9.";
        QTest::newRow("a browser kept in the foreground") << "/bin/sleep 1.5; /bin/touch \"$ENDED\"; exit 3" << "";
    }
    void whatXdgOpenSays()
    {
        QFETCH(QString, then);
        QFETCH(QString, reason);
        testing::EnvironmentGuard environment;
        standInOpener(environment, then);
        QFile::remove(tmp_.filePath("ended"));
        environment.set("ENDED", QFile::encodeName(tmp_.filePath("ended")));
        const QUrl address(QStringLiteral("http://www.example.com/search?as_q=a+b"));
        QStringList failures;
        QObject context;
        OpenWithDesktop(address, &context, [&](const Failure& f) { failures << f.description(); });
        if (reason.isEmpty()) {
            // About to end: it has touched ENDED; then a moment for its end to come.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(tmp_.filePath("ended")), 10000);
            QTest::qWait(100);
            QCOMPARE(failures, QStringList());
        } else {
            QTRY_COMPARE(failures, QStringList{reason});
        }
        QCOMPARE(given(), QByteArray("http://www.example.com/search?as_q=a+b"));
    }

    // The call returns while xdg-open still runs, so the window goes on taking input; its
    // failure is told when it comes, as an event. (Before, the window took no input for a
    // second and a failure after that second went untold.)
    void xdgOpenIsWatchedWithoutWaiting()
    {
        testing::EnvironmentGuard environment;
        const QString go = tmp_.filePath("go");
        QFile::remove(go);
        standInOpener(environment, "while [ ! -e '" + go + "' ]; do /bin/sleep 0.01; done\nexit 3");
        QStringList failures;
        QObject context;
        OpenWithDesktop(QUrl(QStringLiteral("http://www.example.com/")), &context,
                        [&](const Failure& f) { failures << f.description(); });
        QVERIFY(!QFile::exists(go)); // xdg-open cannot have ended
        QCOMPARE(failures, QStringList());
        QTest::qWait(50);
        QCOMPARE(failures, QStringList());
        writeFile(go);
        QTRY_COMPARE(failures,
                     QStringList{"No program to open it was found (no web browser or file manager is set up)."});
    }

    // Once the window that asked is gone, a failure is no longer told.
    void noFailureIsToldToAWindowThatIsGone()
    {
        testing::EnvironmentGuard environment;
        standInOpener(environment, "/bin/touch '" + tmp_.filePath("ended") + "'\nexit 3");
        QFile::remove(tmp_.filePath("ended"));
        QStringList failures;
        {
            QObject context;
            OpenWithDesktop(QUrl(QStringLiteral("http://www.example.com/")), &context,
                            [&](const Failure& f) { failures << f.description(); });
        }
        QTRY_VERIFY(QFile::exists(tmp_.filePath("ended")));
        QTest::qWait(100);
        QCOMPARE(failures, QStringList());
    }

    // A folder goes to xdg-open as its path, whatever its script.
    void aFolderIsGivenByItsPath()
    {
        testing::EnvironmentGuard environment;
        standInOpener(environment, "exit 0");
        const QString folder = tmp_.filePath(QString::fromUtf8("\u0424\u043e\u0442\u043e/"));
        QObject context;
        OpenWithDesktop(QUrl::fromLocalFile(folder), &context, {});
        QTRY_COMPARE(given(), QFile::encodeName(folder));
    }

    // Without xdg-open, and no other way Qt knows of, the reason is told at once.
    void withoutXdgOpen()
    {
        testing::EnvironmentGuard environment;
        environment.set("PATH", QFile::encodeName(tmp_.filePath("empty")));
        environment.unset("BROWSER");
        environment.unset("DEFAULT_BROWSER");
        QStringList failures;
        QObject context;
        OpenWithDesktop(QUrl(QStringLiteral("http://www.example.com/")), &context,
                        [&](const Failure& f) { failures << f.description(); });
        QCOMPARE(failures, QStringList{"No program to open it was found (xdg-open is not installed)."});
    }
};

QTEST_MAIN(TestDesktopOpener)
#include "test_desktop_opener.moc"
