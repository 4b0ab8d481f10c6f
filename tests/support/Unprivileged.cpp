#include "Unprivileged.h"

#include <QByteArray>
#include <QDataStream>
#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::testing {

namespace {

constexpr uid_t Nobody = 65534;

// In the child: becomes nobody when root. Returns why it cannot, or "".
QString dropPrivileges()
{
    if (::geteuid() != 0)
        return QString();
    if (::setgroups(0, nullptr) != 0 || ::setresgid(Nobody, Nobody, Nobody) != 0
        || ::setresuid(Nobody, Nobody, Nobody) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        return QStringLiteral("root cannot become user %1 here: %2").arg(Nobody).arg(reason);
    }
    return QString();
}

void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

QByteArray readAll(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

[[noreturn]] void runChild(int fd, const QString& folder, const std::function<QStringList()>& work)
{
    QString whyNot = dropPrivileges();
    if (whyNot.isEmpty() && ::access(QFile::encodeName(folder).constData(), X_OK) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        whyNot = QStringLiteral("user %1 cannot enter %2 (%3); point TMPDIR at a folder others may enter")
                     .arg(::geteuid())
                     .arg(folder, reason);
    }
    const QStringList lines = whyNot.isEmpty() ? work() : QStringList();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << whyNot << lines;
    writeAll(fd, bytes);
    // No exit handlers: they belong to the test process.
    ::_exit(0);
}

} // namespace

ChildResult runUnprivileged(const QString& folder, const std::function<QStringList()>& work)
{
    ChildResult result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        qFatal("pipe: %s", std::strerror(errno));
    const pid_t pid = ::fork();
    if (pid < 0)
        qFatal("fork: %s", std::strerror(errno));
    if (pid == 0) {
        ::close(fds[0]);
        runChild(fds[1], folder, work);
    }
    ::close(fds[1]);
    const QByteArray bytes = readAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    QDataStream in(bytes);
    in >> result.whyNot >> result.lines;
    if (in.status() != QDataStream::Ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.ran = true;
        result.lines = QStringList{QStringLiteral("the child failed (wait status %1)").arg(status)};
        return result;
    }
    result.ran = result.whyNot.isEmpty();
    return result;
}

void openToOthers(const QString& tree)
{
    const auto open = [](const QString& path, bool folder) {
        QFile::Permissions rights = QFile::permissions(path) | QFile::ReadOther | QFile::ReadGroup;
        if (folder)
            rights |= QFile::ExeOther | QFile::ExeGroup;
        if (!QFile::setPermissions(path, rights))
            qFatal("cannot open %s to others", qPrintable(path));
    };
    open(tree, true);
    QDirIterator it(tree, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (!entry.isSymLink())
            open(entry.filePath(), entry.isDir());
    }
}

} // namespace velmora::testing
