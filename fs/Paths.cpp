#include "Paths.h"

#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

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
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= 1 ? path.left(dot) : path;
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

QString GetDesktopFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace velmora
