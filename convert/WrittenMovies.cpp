#include "WrittenMovies.h"

#include <QFile>

#include <sys/stat.h>

namespace velmora {

namespace {

bool identity(const QString& path, std::pair<quint64, quint64>& file)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    file = {quint64(status.st_dev), quint64(status.st_ino)};
    return true;
}

} // namespace

QString WrittenMovies::distinctPath(const QString& outputPath) const
{
    if (!isOurs(outputPath))
        return outputPath;
    const QString stem = outputPath.chopped(4); // without ".swf"
    for (int k = 2;; ++k) {
        const QString candidate = stem + QStringLiteral(" (%1).swf").arg(k);
        if (!isOurs(candidate))
            return candidate;
    }
}

void WrittenMovies::add(const QString& path)
{
    paths_.insert(path);
    std::pair<quint64, quint64> file;
    if (identity(path, file))
        files_.insert(file);
}

bool WrittenMovies::isOurs(const QString& path) const
{
    if (paths_.contains(path))
        return true;
    std::pair<quint64, quint64> file;
    return !files_.isEmpty() && identity(path, file) && files_.contains(file);
}

} // namespace velmora
