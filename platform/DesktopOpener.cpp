#include "DesktopOpener.h"

#include "Failure.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace velmora {

namespace {

// How long xdg-open is given to fail; a failure comes within a few tens of milliseconds.
constexpr qint64 WatchMs = 1000;
constexpr int SliceMs = 20;

// What xdg-open's exit code says.
QString xdgOpenReason(int code)
{
    switch (code) {
    case 1: return QStringLiteral("xdg-open did not understand the request.");
    case 2: return QStringLiteral("It does not exist.");
    case 3: return QStringLiteral("No program to open it was found (no web browser or file manager is set up).");
    case 4: return QStringLiteral("The program that should open it failed.");
    default: return QStringLiteral("xdg-open ended with code %1.").arg(code);
    }
}

// Collects a child that runs on, so that it leaves no zombie behind once it ends.
void reapLater(pid_t pid)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(1000);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, pid] {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            timer->deleteLater();
    });
    timer->start();
}

} // namespace

void OpenWithDesktop(const QUrl& target)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(target))
            throw Failure(QStringLiteral("No program to open it was found (xdg-open is not installed)."));
        return;
    }

    const QByteArray program = QFile::encodeName(opener);
    const QByteArray argument = target.isLocalFile() ? QFile::encodeName(target.toLocalFile())
                                                     : target.toEncoded();
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(argument.constData()), nullptr};
    pid_t pid = 0;
    const int err = ::posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ);
    if (err != 0)
        throw Failure(QStringLiteral("xdg-open could not be started: ") + qt_error_string(err));

    // The window keeps painting while xdg-open is watched, but takes no input.
    QElapsedTimer watch;
    watch.start();
    while (!watch.hasExpired(WatchMs)) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                return;
            throw Failure(WIFEXITED(status) ? xdgOpenReason(WEXITSTATUS(status))
                                            : QStringLiteral("xdg-open was ended by signal %1.").arg(WTERMSIG(status)));
        }
        if (done < 0 && errno != EINTR)
            return; // no longer ours to watch
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(SliceMs);
    }
    reapLater(pid);
}

} // namespace velmora
