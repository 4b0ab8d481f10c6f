// Driver for bench/walk.sh.
//   bench_walk make DIR        builds 5,000 folders holding 100,000 PNG-named files below DIR
//   bench_walk list DIR PATTERN   prints FilesInFolderTree(DIR, PATTERN), one path a line

#include "FolderFiles.h"
#include "QtPlatform.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int makeTree(const QString& root)
{
    // 8 top folders, 24 below each, 25 below each of those: 8 + 192 + 4,800 = 5,000 folders,
    // each with 20 files frame1.png ... frame20.png.
    int folders = 0, files = 0;
    auto fill = [&](const QString& folder) {
        if (!QDir().mkpath(folder))
            return false;
        ++folders;
        for (int i = 1; i <= 20; ++i) {
            const QByteArray path = QFile::encodeName(folder + QStringLiteral("/frame%1.png").arg(i));
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0)
                return false;
            ::close(fd);
            ++files;
        }
        return true;
    };
    for (int d = 1; d <= 8; ++d) {
        const QString top = root + QStringLiteral("/set%1").arg(d);
        if (!fill(top))
            return 1;
        for (int m = 1; m <= 24; ++m) {
            const QString mid = top + QStringLiteral("/scene%1").arg(m);
            if (!fill(mid))
                return 1;
            for (int l = 1; l <= 25; ++l) {
                if (!fill(mid + QStringLiteral("/shot%1").arg(l)))
                    return 1;
            }
        }
    }
    std::fprintf(stderr, "made %d folders, %d files\n", folders, files);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // A widget application, as in the program, so that the walk's event pumping costs what it
    // costs there.
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("make"))
        return makeTree(args[2]);
    if (args.size() == 4 && args[1] == QLatin1String("list")) {
        velmora::QtPlatform platform;
        const QStringList paths = velmora::FilesInFolderTree(args[2], args[3], platform);
        QByteArray out;
        for (const QString& path : paths) {
            out += QFile::encodeName(path);
            out += '\n';
        }
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        return 0;
    }
    std::fprintf(stderr, "usage: bench_walk make DIR | bench_walk list DIR PATTERN\n");
    return 2;
}
