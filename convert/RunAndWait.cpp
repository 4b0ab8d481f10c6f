#include "RunAndWait.h"

#include "ChildEnd.h"
#include "Failure.h"
#include "ProgressBar.h"

#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velmora {

namespace {

// The exit code that stands for "still running" while the child is polled.
constexpr int StillActive = 259;
// The waiting notice starts at this cycle; from there the value moves every
// ValueCycles cycles by a tenth of one entry's share.
constexpr qint64 WaitingNoticeCycle = 50;
constexpr qint64 ValueCycles = 150;
constexpr double StepDivisor = 10;
// Without a pidfd the end of the child is looked for this often.
constexpr int FallbackSliceMs = 5;

int startErrorNumber(int errorCode)
{
    switch (errorCode) {
    case ENOENT:
    case ENOTDIR:
        return error::FileNotFound;
    case EACCES:
    case EPERM:
        return error::PermissionDenied;
    case ENOMEM:
    case EAGAIN:
        return error::OutOfMemory;
    case E2BIG:
        return error::CommandTooLong;
    default:
        return error::InvalidCall;
    }
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// One started child: its process id, a pidfd to wake on its end (when the kernel has
// them) and the read end of its stderr pipe.
class Child {
public:
    explicit Child(ChildRun& run)
        : run_(run)
    {
    }
    ~Child()
    {
        run_.childPid = -1;
        run_.childPidfd = -1;
        closeFd(errorPipe_);
        closeFd(pidfd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // 0 when the child runs, otherwise the errno of the failed start.
    int start(const QString& program, const QStringList& arguments, int standardInput)
    {
        if (program.isEmpty())
            return EINVAL;
        std::vector<std::string> texts;
        texts.push_back(QFile::encodeName(program).toStdString());
        for (const QString& argument : arguments)
            texts.push_back(QFile::encodeName(argument).toStdString());
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);

        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return errno;
        ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // stderr first: should the pipe sit on fd 0 or 1, the opens below replace it there.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        if (standardInput >= 0)
            posix_spawn_file_actions_adddup2(&actions, standardInput, STDIN_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t noSignals;
        sigemptyset(&noSignals);
        posix_spawnattr_setsigmask(&attributes, &noSignals);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

        // The child starts with SIGPIPE ignored (an ignored signal stays ignored across
        // exec): when this program ends during the wait, the pipe loses its reader, and
        // a message the child writes then must not kill it.
        struct sigaction ignore {};
        struct sigaction previous {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &previous);
        const int result = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
        ::sigaction(SIGPIPE, &previous, nullptr);

        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (result != 0) {
            ::close(fds[0]);
            return result;
        }
        errorPipe_ = fds[0];
        pidfd_ = OpenPidfd(pid_);
        run_.childPid = pid_;
        run_.childPidfd = pidfd_;
        return 0;
    }

    pid_t pid() const { return pid_; }
    int pidfd() const { return pidfd_; }
    int errorPipe() const { return errorPipe_; }

    // Reads the child's state without blocking: StillActive while it runs, otherwise its
    // exit code. The child is reaped here. Should its status be lost (someone else
    // reaped it), it counts as ended with the code left in exitCode, 0 at first.
    void query(int& exitCode)
    {
        if (ended_)
            return;
        int status = 0;
        pid_t reaped;
        do {
            reaped = ::waitpid(pid_, &status, WNOHANG);
        } while (reaped < 0 && errno == EINTR);
        if (reaped == 0) {
            exitCode = StillActive;
            return;
        }
        ended_ = true;
        // Reaped: its process id may be reused from now on, so it is never signalled again.
        run_.childPid = -1;
        if (reaped == pid_ && WIFEXITED(status))
            exitCode = WEXITSTATUS(status);
        else if (reaped == pid_ && WIFSIGNALED(status))
            exitCode = SignalExitBase + WTERMSIG(status);
        else if (exitCode == StillActive)
            exitCode = 0;
    }

    // Takes what the pipe holds now. At its end (every writer gone) the pipe is let go.
    void readErrorOutput()
    {
        char buffer[4096];
        while (errorPipe_ >= 0) {
            const ssize_t got = ::read(errorPipe_, buffer, sizeof buffer);
            if (got > 0) {
                const qsizetype room = ErrorOutputLimit - run_.errorOutput.size();
                if (got > room)
                    run_.errorOutputCut = true;
                if (room > 0)
                    run_.errorOutput.append(buffer, std::min<qsizetype>(room, got));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got == 0 || errno != EAGAIN)
                closeFd(errorPipe_);
            return;
        }
    }

    // Takes what is left in the pipe without waiting for anyone who still holds it
    // open (a grandchild), then lets go of it.
    void finish()
    {
        readErrorOutput();
        closeFd(errorPipe_);
        closeFd(pidfd_);
        run_.childPidfd = -1;
    }

private:
    ChildRun& run_;
    pid_t pid_ = -1;
    int pidfd_ = -1;
    int errorPipe_ = -1;
    bool ended_ = false;
};

} // namespace

bool ChildRun::terminate()
{
#ifdef SYS_pidfd_send_signal
    if (childPidfd >= 0)
        return ::syscall(SYS_pidfd_send_signal, childPidfd, SIGTERM, nullptr, 0) == 0;
#endif
    return childPid > 0 && ::kill(childPid, SIGTERM) == 0;
}

int RunAndWait(const QString& program, const QStringList& arguments, int windowStyle,
               ProgressBar* progressBar, const QString& startText, int startValue, int count,
               ChildRun* run)
{
    // Every style runs the child without a window; the number is only normalised.
    if (windowStyle < 0 || windowStyle > 6)
        windowStyle = MinimizedNoFocusWindow;
    Q_UNUSED(windowStyle);

    ChildRun ownRun;
    ChildRun& details = run ? *run : ownRun;
    details.errorOutput.clear();
    details.errorOutputCut = false;

    Child child(details);
    if (const int startError = child.start(program, arguments, details.standardInput))
        return startErrorNumber(startError) + ObjectErrorBase;

    // Handlers run while we wait; should the bar go away meanwhile, updates stop.
    QPointer<ProgressBar> bar(progressBar);
    int exitCode = 0;
    qint64 cycle = 0;
    int cyclesDone = 0;
    bool waiting = true;

    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(std::max(0, details.pollIntervalMs));

    // One cycle: the bar, then the child's state; a child seen ended ends the wait.
    const auto endCycle = [&] {
        if (!waiting)
            return;
        if (bar) {
            ++cycle;
            if (cycle >= WaitingNoticeCycle) {
                const qint64 waited = cycle - WaitingNoticeCycle;
                bar->setText(startText + (startText.isEmpty() ? QString() : QStringLiteral(", "))
                             + QStringLiteral("Please wait.. ") + QString::number(waited));
                if (waited % ValueCycles == 0 && count != 0) {
                    const double share = 100.0 / count;
                    const double step = std::nearbyint(share / StepDivisor);
                    const double cap = std::nearbyint(share + startValue - step);
                    const double value = double(waited / ValueCycles) * step + startValue;
                    bar->setValue(value < cap ? value : cap);
                }
            }
        }
        ++cyclesDone;
        if (details.cycleDone)
            details.cycleDone(cyclesDone);
        child.query(exitCode);
        if (exitCode != StillActive) {
            waiting = false;
            tick.stop();
            loop.quit();
        }
    };
    QObject::connect(&tick, &QTimer::timeout, &loop, endCycle);

    // The child's end ends the cycle in hand at once. Without a pidfd its end is looked
    // for every few milliseconds instead.
    ChildEnd ended(child.pid(), child.pidfd(), FallbackSliceMs, endCycle);

    // The error output is read as it comes, so a child never blocks on a full pipe.
    QSocketNotifier errorOutput(child.errorPipe(), QSocketNotifier::Read);
    QObject::connect(&errorOutput, &QSocketNotifier::activated, &loop, [&] {
        child.readErrorOutput();
        if (child.errorPipe() < 0)
            errorOutput.setEnabled(false);
    });

    // The wait always lets the window handle its events at least once, as every cycle
    // does, even for a child that has ended already: its end is then seen in the loop's
    // first turn.
    tick.start();
    loop.exec();
    errorOutput.setEnabled(false);
    ended.stop();

    child.finish();
    if (bar)
        bar->setText(startText.isEmpty() ? QStringLiteral("Progress Bar") : startText);
    return exitCode;
}

QString StartErrorDescription(int result)
{
    return error::description(qint64(result) - ObjectErrorBase);
}

QString FirstErrorLine(const QByteArray& errorOutput)
{
    QString text = QString::fromLocal8Bit(errorOutput);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return QString();
}

} // namespace velmora
