// A child's end is told from the event loop, once, and the child is left to be reaped:
// through a pidfd, and by polling where there is none.

#include "ChildEnd.h"

#include <QtTest>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace velmora;

class TestChildEnd : public QObject {
    Q_OBJECT

private slots:
    void theEndIsToldOnce_data()
    {
        QTest::addColumn<bool>("withPidfd");
        QTest::newRow("pidfd") << true;
        QTest::newRow("polling") << false;
    }
    void theEndIsToldOnce()
    {
        QFETCH(bool, withPidfd);
        char sh[] = "/bin/sh";
        char dashC[] = "-c";
        char script[] = "sleep 0.2; exit 7";
        char* argv[] = {sh, dashC, script, nullptr};
        pid_t pid = 0;
        QCOMPARE(::posix_spawn(&pid, sh, nullptr, nullptr, argv, environ), 0);
        const int pidfd = withPidfd ? OpenPidfd(pid) : -1;
        if (withPidfd && pidfd < 0)
            QSKIP("no pidfd here");
        int told = 0;
        ChildEnd end(pid, pidfd, 5, [&] { ++told; });
        QTest::qWait(50);
        QCOMPARE(told, 0);
        QTRY_COMPARE(told, 1);
        QTest::qWait(50);
        QCOMPARE(told, 1);
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, WNOHANG), pid); // not reaped before
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 7);
        if (pidfd >= 0)
            ::close(pidfd);
    }
};

QTEST_GUILESS_MAIN(TestChildEnd)
#include "test_child_end.moc"
