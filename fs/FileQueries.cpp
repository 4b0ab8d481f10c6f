#include "FileQueries.h"

#include "Failure.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// The last component of a path, a trailing "/" ignored.
QStringView lastComponent(const QString& path)
{
    QStringView view(path);
    while (view.size() > 1 && view.endsWith(QLatin1Char('/')))
        view.chop(1);
    return view.mid(view.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Plain wildcard match, letter case folded; '*' backtracks to its latest position only,
// which is enough for a pattern without character classes.
bool wildcardMatch(QStringView name, QStringView pattern)
{
    qsizetype n = 0, p = 0;
    qsizetype starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size()
                   && (pattern[p] == QLatin1Char('?')
                       || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// The failure of a folder listing: the system's reason and the folder.
Failure listingFailure(const QString& folder, int err)
{
    const int number = err == EACCES || err == EPERM ? error::PermissionDenied : 0;
    return Failure(qt_error_string(err) + QStringLiteral(": ") + folder, number);
}

} // namespace

int FileAttributes(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return -1;

    int bits = 0;
    if (S_ISLNK(st.st_mode)) {
        bits |= attribute::Alias;
        if (::stat(native.constData(), &st) != 0)
            st.st_mode = 0; // dangling: the link alone
    }
    if (S_ISDIR(st.st_mode))
        bits |= attribute::Directory;
    else if (S_ISREG(st.st_mode))
        bits |= attribute::Archive;

    const QStringView name = lastComponent(path);
    if (name.startsWith(QLatin1Char('.')) && name != QLatin1String(".") && name != QLatin1String(".."))
        bits |= attribute::Hidden;

    if (::access(native.constData(), W_OK) != 0
        && (errno == EACCES || errno == EROFS || errno == EPERM))
        bits |= attribute::ReadOnly;
    return bits;
}

bool PathNotFound(const QString& path)
{
    return FileAttributes(path) < 0;
}

bool IsExistingFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool isFile = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return isFile;
}

bool HasBadCharacters(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            ++i; // a code point beyond U+FFFF: never in a bad range
            continue;
        }
        const char16_t u = c.unicode();
        if (u < 32 || u == u'?' || (u >= 127 && u <= 159) || c.isSurrogate())
            return true;
    }
    return false;
}

bool MatchesPattern(const QString& name, const QString& pattern)
{
    if (wildcardMatch(name, pattern))
        return true;
    // "*.*", "a*.*": the final ".*" may also stand for no extension at all.
    const QLatin1String anyExtension(".*");
    return pattern.endsWith(anyExtension)
           && wildcardMatch(name, QStringView(pattern).chopped(anyExtension.size()));
}

int CompareNames(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    int zerosTie = 0; // fewer leading zeros first, when all else is equal
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype zi = i, zj = j;
            while (zi < a.size() && a[zi] == QLatin1Char('0'))
                ++zi;
            while (zj < b.size() && b[zj] == QLatin1Char('0'))
                ++zj;
            qsizetype ei = zi, ej = zj;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            if (ei - zi != ej - zj)
                return ei - zi < ej - zj ? -1 : 1;
            for (qsizetype k = 0; k < ei - zi; ++k) {
                if (a[zi + k] != b[zj + k])
                    return a[zi + k] < b[zj + k] ? -1 : 1;
            }
            if (zerosTie == 0 && (zi - i) != (zj - j))
                zerosTie = (zi - i) < (zj - j) ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        const char16_t ca = a[i].toCaseFolded().unicode();
        const char16_t cb = b[j].toCaseFolded().unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    if (zerosTie != 0)
        return zerosTie;
    return QString::compare(a, b, Qt::CaseSensitive) < 0 ? -1 : (a == b ? 0 : 1);
}

QStringList ListFilesInFolder(const QString& folder, const QString& pattern)
{
    QStringList names;
    const QString dirPath = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const int fd = ::open(QFile::encodeName(dirPath).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return names;
        throw listingFailure(dirPath, errno);
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int err = errno;
        ::close(fd);
        throw listingFailure(dirPath, err);
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            const int err = errno;
            if (err == 0)
                break;
            ::closedir(dir);
            throw listingFailure(dirPath, err);
        }
        if (entry->d_type == DT_DIR)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (!MatchesPattern(name, pattern))
            continue;
        // A name that does not survive decoding could not be opened by its text later.
        if (QFile::encodeName(name) != entry->d_name)
            continue;
        // Same answer as IsExistingFile(dirPath + name), without resolving the folder again.
        struct stat st;
        if (::fstatat(fd, entry->d_name, &st, 0) != 0 || S_ISDIR(st.st_mode))
            continue;
        names.append(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(),
              [](const QString& x, const QString& y) { return CompareNames(x, y) < 0; });
    return names;
}

} // namespace velmora
