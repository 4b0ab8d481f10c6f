#include "DesktopOpener.h"

#include "ChildEnd.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velmora {

namespace {

// How long an end of xdg-open counts as its answer; a failure comes within a few tens of
// milliseconds.
constexpr qint64 AnswerMs = 1000;
// Without a pidfd the end of xdg-open is looked for this often.
constexpr int PollMs = 20;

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

// Watches one xdg-open from the event loop until it ends, reaps it, and tells a failure
// that comes in time; then goes.
class XdgOpenWatch final : public QObject {
public:
    XdgOpenWatch(pid_t pid, QObject* context, OpenFailed failed)
        : QObject(QCoreApplication::instance()), pid_(pid), context_(context), failed_(std::move(failed))
    {
        since_.start();
        new ChildEnd(pid_, pidfd_, PollMs, [this] { look(); }, this);
    }
    ~XdgOpenWatch() override
    {
        if (pidfd_ >= 0)
            ::close(pidfd_);
    }

private:
    void look()
    {
        int status = 0;
        pid_t done;
        do {
            done = ::waitpid(pid_, &status, WNOHANG);
        } while (done < 0 && errno == EINTR);
        deleteLater();
        if (done != pid_ || since_.hasExpired(AnswerMs) || !context_ || !failed_)
            return; // no longer ours to watch, or no answer any more
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return;
        failed_(Failure(WIFEXITED(status) ? xdgOpenReason(WEXITSTATUS(status))
                                          : QStringLiteral("xdg-open was ended by signal %1.").arg(WTERMSIG(status))));
    }

    pid_t pid_;
    int pidfd_ = OpenPidfd(pid_);
    QPointer<QObject> context_;
    OpenFailed failed_;
    QElapsedTimer since_;
};

} // namespace

void OpenWithDesktop(const QUrl& target, QObject* context, const OpenFailed& failed)
{
    const auto fail = [&](const QString& reason) {
        if (failed)
            failed(Failure(reason));
    };
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(target))
            fail(QStringLiteral("No program to open it was found (xdg-open is not installed)."));
        return;
    }

    const QByteArray program = QFile::encodeName(opener);
    const QByteArray argument = target.isLocalFile() ? QFile::encodeName(target.toLocalFile())
                                                     : target.toEncoded();
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(argument.constData()), nullptr};
    pid_t pid = 0;
    const int err = ::posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        fail(QStringLiteral("xdg-open could not be started: ") + qt_error_string(err));
        return;
    }
    new XdgOpenWatch(pid, context, failed);
}

} // namespace velmora
