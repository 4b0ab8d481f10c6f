#include "FolderWalk.h"

#include "DoEvents.h"
#include "ErrorTrap.h"
#include "FileQueries.h"
#include "Paths.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

const QString TrapLabel = QStringLiteral("in ZentrelTitle2021/08/31.AddFolder.GetSubDirectories2016 ");

struct FolderId {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId& other) const
    {
        return device == other.device && inode == other.inode;
    }
};

struct FolderIdHash {
    size_t operator()(const FolderId& id) const
    {
        return std::hash<ino_t>()(id.inode) * 31u + std::hash<dev_t>()(id.device);
    }
};

// What one call of the walk shares across its levels.
struct Walk {
    bool isStopped() const { return stopped && stopped(); }

    Platform& platform;
    const detail::ListingFault& fault;
    const std::function<bool()>& stopped;
    // Every folder given or taken so far; a sub-folder already here is not taken again.
    std::unordered_set<FolderId, FolderIdHash> reached;
    // The given folders walked so far; a repeated one is walked once.
    std::unordered_set<FolderId, FolderIdHash> walkedGiven;
};

// A sub-folder seen while listing a folder; its identity is read once it is taken.
struct SubFolder {
    QString name;
    QByteArray nativeName;
    bool haveId = false;
    FolderId id{};
};

// The error numbers that make a folder drop out of the list.
bool removesFolder(int err)
{
    return err == EACCES || err == EPERM || err == ENOENT || err == ENOTDIR;
}

bool isRootFolder(const QString& path)
{
    struct stat folder, root;
    return ::stat(QFile::encodeName(path).constData(), &folder) == 0 && ::stat("/", &root) == 0
           && folder.st_dev == root.st_dev && folder.st_ino == root.st_ino;
}

// Not walked nor returned: exactly hidden + system + directory, with or without alias.
bool isExcludedFolder(const QString& path)
{
    const int bits = FileAttributes(path);
    return (bits == 22 || bits == 1046) && !isRootFolder(path);
}

// A path the system calls accept: its bytes and the closing NUL fit in PATH_MAX.
bool fitsPathLimit(const QString& path)
{
    return QFile::encodeName(path).size() < PATH_MAX;
}

bool isTakenName(const QString& name)
{
    return QFile::encodeName(name).size() <= NAME_MAX && !HasBadCharacters(name)
           && !name.contains(QLatin1Char('?')) && name != QLatin1String(".") && name != QLatin1String("..");
}

int faultAt(const Walk& walk, const QString& folder, detail::ListingStep step)
{
    return walk.fault ? walk.fault(folder, step) : 0;
}

// Opens `folder` for listing. Returns the open descriptor and its identity, or -1 with
// `err` set.
int openFolder(const Walk& walk, const QString& folder, FolderId& id, int& err)
{
    err = faultAt(walk, folder, detail::ListingStep::Open);
    if (err != 0)
        return -1;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        err = errno;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    id = {st.st_dev, st.st_ino};
    return fd;
}

// Collects the sub-folders of an open folder (links to folders included), sorted.
// Returns 0, or the errno that stopped the listing; `subFolders` keeps what was seen up to
// then. `fd` stays open.
int readSubFolders(const Walk& walk, const QString& folder, int fd, std::vector<SubFolder>& subFolders)
{
    // Read through a duplicate so that closedir leaves `fd` to the caller.
    const int readFd = ::dup(fd);
    DIR* dir = readFd < 0 ? nullptr : ::fdopendir(readFd);
    if (!dir) {
        const int err = errno;
        if (readFd >= 0)
            ::close(readFd);
        return err;
    }
    int err = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            err = errno;
            break;
        }
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0')))
            continue;
        SubFolder sub;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // A link to nowhere, or one that loops on itself, is simply no folder.
            struct stat st;
            if (::fstatat(fd, raw, &st, 0) != 0 || !S_ISDIR(st.st_mode))
                continue;
            sub.haveId = true;
            sub.id = {st.st_dev, st.st_ino};
        } else if (entry->d_type != DT_DIR) {
            continue;
        }
        sub.nativeName = QByteArray(raw);
        sub.name = QFile::decodeName(sub.nativeName);
        subFolders.push_back(std::move(sub));
    }
    ::closedir(dir);
    if (err == 0)
        err = faultAt(walk, folder, detail::ListingStep::Read);
    std::sort(subFolders.begin(), subFolders.end(), [](const SubFolder& a, const SubFolder& b) {
        return CompareNames(a.name, b.name) < 0;
    });
    return err;
}

// One level of the walk: lists every entry of `folders` into a new list, walks that list
// one level further down (when recursing), then appends it to `folders`.
void walkLevel(QStringList& folders, bool recurse, Walk& walk, bool givenByCaller)
{
    Trap trap(walk.platform, nullptr, TrapLabel);
    QStringList found; // [104]

    for (qsizetype next = 0; next < folders.size() && !walk.isStopped();) { // [106]
        const QString folder = folders.at(next++);
        if (!trap.test(108, [&] { return IsFolder(folder); }))
            continue;
        if (!trap.test(110, [&] { return fitsPathLimit(folder); }))
            continue;

        // [112] A folder that cannot be opened is handled as one that cannot be listed.
        FolderId id{};
        int err = 0;
        const int fd = openFolder(walk, folder, id, err);
        trap.step(114, DoEvents);

        bool walkIt = fd >= 0;
        if (walkIt && givenByCaller)
            walkIt = walk.walkedGiven.insert(id).second;
        if (walkIt)
            walkIt = trap.test(116, [&] { return !isExcludedFolder(folder); });

        if (walkIt) {
            std::vector<SubFolder> subFolders;
            err = readSubFolders(walk, folder, fd, subFolders); // [118]
            for (SubFolder& sub : subFolders) {
                DoEvents(); // [120]
                if (walk.isStopped())
                    break;
                // [122] to [130]; a sub-folder whose path would be too long to open is
                // out of reach, so it is left out like a name that is too long.
                const QString path = folder + sub.name + QLatin1Char('/');
                if (!isTakenName(sub.name) || QFile::encodeName(sub.name) != sub.nativeName
                    || !fitsPathLimit(path))
                    continue;
                if (!sub.haveId) {
                    struct stat st;
                    if (::fstatat(fd, sub.nativeName.constData(), &st, 0) != 0 || !S_ISDIR(st.st_mode))
                        continue;
                    sub.id = {st.st_dev, st.st_ino};
                }
                if (walk.reached.insert(sub.id).second)
                    found.append(path); // [132, 134]
            }
        }
        if (fd >= 0)
            ::close(fd);

        // [138] to [148] A folder that may not be listed or is gone leaves the list; the
        // sub-folders found before the failure stay found. Other errors end its listing.
        if (err != 0 && removesFolder(err)) {
            const qsizetype at = folders.indexOf(folder);
            if (at >= 0) {
                folders.removeAt(at);
                if (at < next)
                    --next;
            }
        }
    }

    if (recurse && !found.isEmpty() && !walk.isStopped())
        trap.step(150, [&] { walkLevel(found, true, walk, false); });

    for (const QString& sub : std::as_const(found)) { // [152]
        if (!trap.test(154, [&] { return IsFolder(sub); }))
            continue;
        trap.step(156, DoEvents);
        if (trap.test(158, [&] { return !isExcludedFolder(sub); }))
            trap.step(160, [&] { folders.append(sub); });
    }
}

} // namespace

void GetSubDirectories2016(QStringList& folders, bool recurse, Platform& platform,
                           const std::function<bool()>& stopped)
{
    detail::GetSubDirectories2016(folders, recurse, platform, {}, stopped);
}

void detail::GetSubDirectories2016(QStringList& folders, bool recurse, Platform& platform,
                                   const ListingFault& fault, const std::function<bool()>& stopped)
{
    Walk walk{platform, fault, stopped, {}, {}};
    // The given folders are reached from the start, so that none of them is taken again
    // as a sub-folder of another (or of itself, through a link).
    for (const QString& folder : std::as_const(folders)) {
        struct stat st;
        if (::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            walk.reached.insert({st.st_dev, st.st_ino});
    }
    walkLevel(folders, recurse, walk, true);
}

} // namespace velmora
