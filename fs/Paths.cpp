#include "Paths.h"

#include <QFile>
#include <QStandardPaths>

#include "Failure.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

QString GetFileName(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString GetFolderPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString RemoveExtension(const QString& path)
{
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > nameStart ? path.left(dot) : path;
}

QString CollapseBackslashes(const QString& path)
{
    const QString doubled = QStringLiteral("//");
    const QString single = QStringLiteral("/");
    if (!path.startsWith(QLatin1Char('/')))
        return QString(path).replace(doubled, single);

    qsizetype rest = 1;
    while (rest < path.size() && path.at(rest) == QLatin1Char('/'))
        ++rest;
    return single + path.mid(rest).replace(doubled, single);
}

bool FileExists(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

bool IsFolder(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString HomeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return QFile::decodeName(entry->pw_dir);
    throw Failure(QStringLiteral("The home folder is unknown: HOME is not set and the user has no entry in the password database"));
}

QString GetDesktopFolder()
{
    const QString home = HomeFolder();
    // Qt finds the desktop below HOME; without HOME its answer would lie below "/", so the
    // usual place below the home from the password database stands in.
    const QString desktop = qEnvironmentVariableIsEmpty("HOME")
                                ? home + QStringLiteral("/Desktop")
                                : QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QString folder = !desktop.isEmpty() && IsFolder(desktop) ? desktop : home;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace velmora
