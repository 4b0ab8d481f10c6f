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

    void whatXdgOpenSays_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("reason"); // "" when it opened
        QTest::newRow("opened") << "exit 0" << "";
        QTest::newRow("no browser or file manager") << "exit 3"
            << "No program to open it was found (no web browser or file manager is set up).";
        QTest::newRow("the opener failed") << "exit 4" << "The program that should open it failed.";
        QTest::newRow("missing file") << "exit 2" << "It does not exist.";
        QTest::newRow("another code") << "exit 9" << "xdg-open ended with code 9.";
        QTest::newRow("killed") << "kill -KILL $$" << "xdg-open was ended by signal 9.";
        // A browser kept in the foreground: xdg-open is left to run once it has not failed.
        QTest::newRow("still running") << "/bin/sleep 3; exit 3" << "";
    }
    void whatXdgOpenSays()
    {
        QFETCH(QString, then);
        QFETCH(QString, reason);
        testing::EnvironmentGuard environment;
        standInOpener(environment, then);
        const QUrl address(QStringLiteral("http://www.example.com/search?as_q=a+b"));
        QString failure;
        try {
            OpenWithDesktop(address);
        } catch (const Failure& f) {
            failure = f.description();
        }
        QCOMPARE(failure, reason);
        QCOMPARE(given(), QByteArray("http://www.example.com/search?as_q=a+b"));
    }

    // A folder goes to xdg-open as its path, whatever its script.
    void aFolderIsGivenByItsPath()
    {
        testing::EnvironmentGuard environment;
        standInOpener(environment, "exit 0");
        const QString folder = tmp_.filePath(QString::fromUtf8("\u0424\u043e\u0442\u043e/"));
        OpenWithDesktop(QUrl::fromLocalFile(folder));
        QCOMPARE(given(), QFile::encodeName(folder));
    }

    // Without xdg-open, and no other way Qt knows of, the reason says so.
    void withoutXdgOpen()
    {
        testing::EnvironmentGuard environment;
        environment.set("PATH", QFile::encodeName(tmp_.filePath("empty")));
        environment.unset("BROWSER");
        environment.unset("DEFAULT_BROWSER");
        QVERIFY_THROWS_EXCEPTION(Failure, OpenWithDesktop(QUrl(QStringLiteral("http://www.example.com/"))));
        try {
            OpenWithDesktop(QUrl(QStringLiteral("http://www.example.com/")));
        } catch (const Failure& f) {
            QCOMPARE(f.description(), QStringLiteral("No program to open it was found (xdg-open is not installed)."));
        }
    }
};

QTEST_MAIN(TestDesktopOpener)
#include "test_desktop_opener.moc"
