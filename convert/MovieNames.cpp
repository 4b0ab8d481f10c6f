#include "MovieNames.h"

#include <QFile>
#include <QSet>

#include <sys/stat.h>

namespace velmora {

namespace {

// What makes two output paths the same file: their folder (device and inode, when it can
// be read, otherwise its text) and the file name.
QString sameFileKey(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    struct stat status {};
    if (!folder.isEmpty() && ::stat(QFile::encodeName(folder).constData(), &status) == 0)
        return QStringLiteral("%1:%2/").arg(quint64(status.st_dev)).arg(quint64(status.st_ino)) + name;
    return path;
}

// Any entry of that name, a dangling link too.
bool onDisk(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// "stem (n).swf", the stem cut by whole characters while the name is too long.
QString numberedPath(const QString& planned, int n)
{
    const qsizetype slash = planned.lastIndexOf(QLatin1Char('/'));
    const QString folder = planned.left(slash + 1);
    QString stem = planned.mid(slash + 1).chopped(4); // without ".swf"
    const QString suffix = QStringLiteral(" (%1).swf").arg(n);
    while (!stem.isEmpty() && QFile::encodeName(stem + suffix).size() > NameMaxBytes)
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    return folder + stem + suffix;
}

} // namespace

QStringList MovieNames(const QStringList& plannedPaths)
{
    QStringList names = plannedPaths;
    // Every name some movie takes, as sameFileKey gives it: first the names kept as
    // planned, then the new names as they are given.
    QSet<QString> taken;
    QList<qsizetype> toRename;
    for (qsizetype i = 0; i < plannedPaths.size(); ++i) {
        const QString key = sameFileKey(plannedPaths[i]);
        if (taken.contains(key))
            toRename << i;
        else
            taken.insert(key);
    }
    for (const qsizetype i : std::as_const(toRename)) {
        for (int n = 2;; ++n) {
            const QString candidate = numberedPath(plannedPaths[i], n);
            const QString key = sameFileKey(candidate);
            if (taken.contains(key) || onDisk(candidate))
                continue;
            taken.insert(key);
            names[i] = candidate;
            break;
        }
    }
    return names;
}

} // namespace velmora
