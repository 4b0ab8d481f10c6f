#include "MovieNames.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <sys/stat.h>

namespace velmora {

namespace {

// An output path as its folder (with its "/") and its file name.
struct Split {
    QString folder;
    QString name;
    explicit Split(const QString& path)
    {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        folder = path.left(slash + 1);
        name = path.mid(slash + 1);
    }
};

// What makes two folders the same: their device and inode when they can be read,
// otherwise their text.
QString folderIdentity(const QString& folder)
{
    struct stat status {};
    if (!folder.isEmpty() && ::stat(QFile::encodeName(folder).constData(), &status) == 0)
        return QStringLiteral("%1:%2/").arg(quint64(status.st_dev)).arg(quint64(status.st_ino));
    return folder;
}

// Any entry of that name, a dangling link too.
bool onDisk(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// "stem (n).swf", the stem cut by whole characters while the name is too long.
QString numberedName(const QString& name, int n)
{
    QString stem = name.endsWith(QLatin1String(".swf")) ? name.chopped(4) : name;
    const QString suffix = QStringLiteral(" (%1).swf").arg(n);
    while (!stem.isEmpty() && QFile::encodeName(stem + suffix).size() > NameMaxBytes)
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    return stem + suffix;
}

} // namespace

QStringList MovieNames(const QStringList& plannedPaths)
{
    QHash<QString, QString> identities; // folder text -> folderIdentity, each read once
    const auto sameFileKey = [&](const Split& path) {
        auto identity = identities.constFind(path.folder);
        if (identity == identities.cend())
            identity = identities.insert(path.folder, folderIdentity(path.folder));
        return *identity + path.name;
    };

    QStringList names = plannedPaths;
    // Every name some movie takes, as sameFileKey gives it: first the names kept as
    // planned, then the new names as they are given.
    QSet<QString> taken;
    QList<qsizetype> toRename;
    for (qsizetype i = 0; i < plannedPaths.size(); ++i) {
        const QString key = sameFileKey(Split(plannedPaths[i]));
        if (taken.contains(key))
            toRename << i;
        else
            taken.insert(key);
    }
    // Per planned file, the number to try next: the ones below it are taken already.
    QHash<QString, int> nextNumber;
    for (const qsizetype i : std::as_const(toRename)) {
        const Split planned(plannedPaths[i]);
        int& n = nextNumber[sameFileKey(planned)];
        for (n = std::max(n, 2);; ++n) {
            Split candidate = planned;
            candidate.name = numberedName(planned.name, n);
            const QString key = sameFileKey(candidate);
            if (taken.contains(key) || onDisk(candidate.folder + candidate.name))
                continue;
            taken.insert(key);
            names[i] = candidate.folder + candidate.name;
            break;
        }
    }
    return names;
}

} // namespace velmora
