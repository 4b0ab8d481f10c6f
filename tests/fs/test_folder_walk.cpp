// The recursive folder walk and the files of a folder tree, on small real trees.

#include "Failure.h"
#include "FileQueries.h"
#include "FolderFiles.h"
#include "FolderWalk.h"
#include "ScriptedPlatform.h"

#include "TestFiles.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using velmora::testing::writeFile;

namespace {

// Builds a tree below `root` from lines such as "A/B/" (a folder), "A/x.png" (a file) and
// "A/up -> A" (a symbolic link to a path relative to root).
void makeTree(const QString& root, const QStringList& lines)
{
    for (const QString& line : lines) {
        const qsizetype arrow = line.indexOf(" -> ");
        if (arrow >= 0) {
            const QString link = root + line.left(arrow);
            QVERIFY(QDir().mkpath(QFileInfo(link).path()));
            QVERIFY2(QFile::link(root + line.mid(arrow + 4), link), qPrintable(line));
        } else if (line.endsWith('/')) {
            QVERIFY(QDir().mkpath(root + line));
        } else {
            writeFile(root + line, QByteArray());
        }
    }
}

QStringList prefixed(const QString& root, const QStringList& relative)
{
    QStringList full;
    for (const QString& path : relative)
        full << root + path;
    return full;
}

QStringList relative(const QString& root, QStringList full)
{
    for (QString& path : full) {
        if (path.startsWith(root))
            path.remove(0, root.size());
    }
    return full;
}

} // namespace

class TestFolderWalk : public QObject {
    Q_OBJECT

private slots:
    void walk_data()
    {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<bool>("recurse");
        QTest::addColumn<QStringList>("expected");

        const QStringList example{"A/B/D/", "A/C/E/", "A/B/x.png"};
        QTest::newRow("example tree, breadth first")
            << example << QStringList{"A/"} << true
            << QStringList{"A/", "A/B/", "A/C/", "A/B/D/", "A/C/E/"};
        QTest::newRow("recurse false")
            << example << QStringList{"A/"} << false << QStringList{"A/", "A/B/", "A/C/"};
        QTest::newRow("no sub-folders")
            << QStringList{"A/x.png", "A/y.png"} << QStringList{"A/"} << true << QStringList{"A/"};
        QTest::newRow("natural order, case ignored")
            << QStringList{"A/f10/", "A/F2/", "A/f1/", "A/g/"} << QStringList{"A/"} << true
            << QStringList{"A/", "A/f1/", "A/F2/", "A/f10/", "A/g/"};
        QTest::newRow("two given folders, level by level")
            << QStringList{"A/B/D/", "X/Y/"} << QStringList{"A/", "X/"} << true
            << QStringList{"A/", "X/", "A/B/", "X/Y/", "A/B/D/"};
        QTest::newRow("hidden folders are walked")
            << QStringList{"A/.h/d/"} << QStringList{"A/"} << true
            << QStringList{"A/", "A/.h/", "A/.h/d/"};
        QTest::newRow("bad names left out with everything below")
            << QStringList{"A/ok/", "A/what?/deep/", "A/tab\there/", QString::fromUtf8("A/c1\u0085/deep/"),
                           QString::fromUtf8("A/caf\u00e9/deep/")}
            << QStringList{"A/"} << true
            << QStringList{"A/", QString::fromUtf8("A/caf\u00e9/"), "A/ok/",
                           QString::fromUtf8("A/caf\u00e9/deep/")};
        const QString dash = QString::fromUtf8("photos \u2013 2021");
        const QString photo = QString::fromUtf8("\u0424\u043e\u0442\u043e");
        const QString japan = QString::fromUtf8("\u65e5\u672c");
        const QString emoji = QString::fromUtf8("\U0001F600 smile");
        QTest::newRow("names in any script are walked")
            << QStringList{"A/" + dash + "/deep/", "A/" + photo + "/" + japan + "/", "A/" + emoji + "/"}
            << QStringList{"A/"} << true
            << QStringList{"A/", "A/" + dash + "/", "A/" + photo + "/", "A/" + emoji + "/",
                           "A/" + dash + "/deep/", "A/" + photo + "/" + japan + "/"};
        QTest::newRow("a file or a missing path given stays and adds nothing")
            << QStringList{"A/B/", "A/x.png"} << QStringList{"A/x.png", "missing/", "A/"} << true
            << QStringList{"A/x.png", "missing/", "A/", "A/B/"};
        QTest::newRow("repeated given folder walked once")
            << example << QStringList{"A/", "A/"} << true
            << QStringList{"A/", "A/", "A/B/", "A/C/", "A/B/D/", "A/C/E/"};
        QTest::newRow("a given sub-folder is not found again")
            << example << QStringList{"A/", "A/B/"} << true
            << QStringList{"A/", "A/B/", "A/C/", "A/B/D/", "A/C/E/"};
        QTest::newRow("walking a walked list again adds nothing")
            << example << QStringList{"A/", "A/B/", "A/C/", "A/B/D/", "A/C/E/"} << true
            << QStringList{"A/", "A/B/", "A/C/", "A/B/D/", "A/C/E/"};
        QTest::newRow("link loops end")
            << QStringList{"A/B/", "A/loop -> A", "A/B/up -> A", "A/B/self -> A/B"}
            << QStringList{"A/"} << true << QStringList{"A/", "A/B/"};
        QTest::newRow("link to a sibling: the folder comes once")
            << QStringList{"A/B/D/", "A/L -> A/B"} << QStringList{"A/"} << true
            << QStringList{"A/", "A/B/", "A/B/D/"};
        QTest::newRow("link to a folder elsewhere is followed")
            << QStringList{"A/B/", "A/out -> X", "X/Y/"} << QStringList{"A/"} << true
            << QStringList{"A/", "A/B/", "A/out/", "A/out/Y/"};
        QTest::newRow("dangling and self links are no folders")
            << QStringList{"A/B/", "A/dead -> nowhere", "A/me -> A/me"} << QStringList{"A/"} << true
            << QStringList{"A/", "A/B/"};
    }
    void walk()
    {
        QFETCH(QStringList, tree);
        QFETCH(QStringList, given);
        QFETCH(bool, recurse);
        QTemporaryDir tmp;
        const QString root = tmp.path() + "/";
        makeTree(root, tree);
        testing::ScriptedPlatform platform;
        QStringList folders = prefixed(root, given);
        GetSubDirectories2016(folders, recurse, platform);
        QTEST(relative(root, folders), "expected");
        QCOMPARE(platform.messageTexts(), QStringList{});
    }

    // A folder that may not be listed, or is gone by the time it is opened, leaves the list
    // silently; other listing errors only end that folder's listing. Injected, so that this
    // also runs as root.
    void listingFailures_data()
    {
        QTest::addColumn<int>("err");
        QTest::addColumn<bool>("whenOpening");
        QTest::addColumn<QStringList>("expected");
        // A holds B and U; U holds V; the failure is U's.
        QTest::newRow("open EACCES") << EACCES << true << QStringList{"A/", "A/B/"};
        QTest::newRow("open EPERM") << EPERM << true << QStringList{"A/", "A/B/"};
        QTest::newRow("open ENOENT") << ENOENT << true << QStringList{"A/", "A/B/"};
        QTest::newRow("open ENOTDIR") << ENOTDIR << true << QStringList{"A/", "A/B/"};
        QTest::newRow("open EIO kept, not walked") << EIO << true << QStringList{"A/", "A/B/", "A/U/"};
        QTest::newRow("read EACCES keeps what was found")
            << EACCES << false << QStringList{"A/", "A/B/", "A/U/V/"};
        QTest::newRow("read EIO keeps the folder")
            << EIO << false << QStringList{"A/", "A/B/", "A/U/", "A/U/V/"};
    }
    void listingFailures()
    {
        QFETCH(int, err);
        QFETCH(bool, whenOpening);
        QTemporaryDir tmp;
        const QString root = tmp.path() + "/";
        makeTree(root, {"A/B/", "A/U/V/"});
        const detail::ListingStep failing = whenOpening ? detail::ListingStep::Open
                                                        : detail::ListingStep::Read;
        const detail::ListingFault fault = [&](const QString& folder, detail::ListingStep step) {
            return folder == root + "A/U/" && step == failing ? err : 0;
        };
        testing::ScriptedPlatform platform;
        QStringList folders{root + "A/"};
        detail::GetSubDirectories2016(folders, true, platform, fault);
        QTEST(relative(root, folders), "expected");
        QCOMPARE(platform.messageTexts(), QStringList{});
    }

    void listingFailuresOfGivenFolders()
    {
        // Every given folder that cannot be listed leaves, whatever happened before; a
        // repeated one leaves from the front, once per failure.
        QTemporaryDir tmp;
        const QString root = tmp.path() + "/";
        makeTree(root, {"P/", "Q/", "OK/Sub/"});
        const detail::ListingFault fault = [&](const QString& folder, detail::ListingStep step) {
            return step == detail::ListingStep::Open && !folder.contains("OK") ? EACCES : 0;
        };
        testing::ScriptedPlatform platform;
        QStringList folders = prefixed(root, {"P/", "OK/", "Q/", "P/"});
        detail::GetSubDirectories2016(folders, true, platform, fault);
        QCOMPARE(relative(root, folders), QStringList({"OK/", "OK/Sub/"}));
        QCOMPARE(platform.messageTexts(), QStringList{});
    }

    void unreadableFolders()
    {
        // Real refusals, as an ordinary user: a folder that may not be listed leaves the
        // list with everything below it, a given one as well; nothing is shown.
        QTemporaryDir tmp;
        const QString root = tmp.path() + "/";
        makeTree(root, {"A/B/", "A/U1/V/", "A/U2/", "A/C/E/", "L/"});
        testing::openToOthers(root);
        const QStringList shut{"A/U1", "A/U2", "L"};
        for (const QString& folder : shut)
            QVERIFY(QFile::setPermissions(root + folder, {}));
        const testing::ChildResult child = testing::runUnprivileged(root, [&] {
            testing::ScriptedPlatform platform;
            QStringList folders = prefixed(root, {"L/", "A/"});
            GetSubDirectories2016(folders, true, platform);
            return relative(root, folders) + prefixed("message: ", platform.messageTexts());
        });
        for (const QString& folder : shut)
            QFile::setPermissions(root + folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!child.ran)
            QSKIP(qPrintable(child.whyNot));
        QCOMPARE(child.lines, QStringList({"A/", "A/B/", "A/C/", "A/C/E/"}));
    }

    void eventsFlowWhileWalking()
    {
        // A handler run from the walk's event pump removes a folder that was about to be
        // walked: the walk carries on, returns what is left and shows nothing.
        QTemporaryDir tmp;
        const QString root = tmp.path() + "/";
        makeTree(root, {"A/B/", "A/C/D/"});
        int ticks = 0;
        QTimer::singleShot(0, [&] {
            ++ticks;
            QVERIFY(QDir(root + "A/C").removeRecursively());
        });
        testing::ScriptedPlatform platform;
        QStringList folders{root + "A/"};
        GetSubDirectories2016(folders, true, platform);
        QCOMPARE(ticks, 1);
        QVERIFY(!folders.contains(root + "A/C/D/"));
        QVERIFY(folders.startsWith(root + "A/"));
        QCOMPARE(platform.messageTexts(), QStringList{});
    }

    // A name whose bytes are no UTF-8 cannot pass through text unchanged: it is left out
    // with everything below it, while its valid neighbours are walked.
    void namesThatAreNoUtf8AreLeftOut()
    {
        QTemporaryDir tmp;
        const QString root = tmp.path() + "/";
        makeTree(root, {QString::fromUtf8("A/\u0424\u043e\u0442\u043e/")});
        const QByteArray invalid = QFile::encodeName(root) + "A/bad\xff\xfe";
        QVERIFY(::mkdir(invalid.constData(), 0755) == 0);
        QVERIFY(::mkdir((invalid + "/deep").constData(), 0755) == 0);
        testing::ScriptedPlatform platform;
        QStringList folders{root + "A/"};
        GetSubDirectories2016(folders, true, platform);
        QCOMPARE(relative(root, folders), QStringList({"A/", QString::fromUtf8("A/\u0424\u043e\u0442\u043e/")}));
    }

    // Paths count in bytes up to PATH_MAX, names up to NAME_MAX: a tree far deeper than 260
    // characters is walked to the last folder whose path the system calls accept.
    void pathsAreWalkedUpToPathMax()
    {
        QTemporaryDir tmp;
        const QString root = tmp.path() + "/";
        // Names of NAME_MAX bytes, two bytes a character.
        const QString name(NAME_MAX / 2, QChar(0x0444));
        QCOMPARE(QFile::encodeName(name).size(), NAME_MAX - 1);
        // The tree is deeper than any path: rm removes it folder by folder.
        struct RemoveTree {
            QString path;
            ~RemoveTree() { QProcess::execute("rm", {"-rf", "--", path}); }
        } removeTree{root + name};
        // Made level by level from inside, as no single path may be that long.
        int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(fd >= 0);
        const int levels = PATH_MAX / NAME_MAX + 2;
        for (int level = 0; level < levels; ++level) {
            QVERIFY(::mkdirat(fd, QFile::encodeName(name).constData(), 0755) == 0);
            const int next = ::openat(fd, QFile::encodeName(name).constData(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
            QVERIFY(fd >= 0);
        }
        ::close(fd);

        QStringList expected{root};
        while (QFile::encodeName(expected.last() + name + "/").size() < PATH_MAX)
            expected << expected.last() + name + "/";
        QVERIFY(QFile::encodeName(expected.last()).size() > 3 * 1024);
        testing::ScriptedPlatform platform;
        QStringList folders{root};
        GetSubDirectories2016(folders, true, platform);
        QCOMPARE(folders, expected);
        QCOMPARE(platform.messageTexts(), QStringList{});
    }

    void filesInFolderTree_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        const QStringList png{"T/a2.png", "T/a10.png", "T/B.PNG", "T/link.png", "T/x~y.png",
                              "T/sub/c.png", "T/sub/.h/d.png", "T/sub/~x/inside.png"};
        const QStringList all{"T/a2.png", "T/a10.png", "T/B.PNG", "T/link.png", "T/README",
                              "T/x~y.png", "T/sub/c.png", "T/sub/notes.txt", "T/sub/.h/d.png", "T/sub/~x/inside.png"};
        QTest::newRow("*.png") << "*.png" << png;
        QTest::newRow("*.*") << "*.*" << all;
        QTest::newRow("*") << "*" << all;
        QTest::newRow("extension typed with a dot") << "*..png" << QStringList{};
    }
    void filesInFolderTree()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        QTemporaryDir tmp;
        const QString root = tmp.path() + "/";
        // Left out: "~" names, dot-files (hidden + archive), a dangling link, folders. A
        // folder whose name begins with "~" is walked like any other.
        makeTree(root, {"T/B.PNG", "T/a10.png", "T/a2.png", "T/~skip.png", "T/x~y.png",
                        "T/.dot.png", "T/README", "T/dead.png -> nowhere", "T/link.png -> T/a2.png",
                        "T/dir.png/", "T/sub/c.png", "T/sub/notes.txt", "T/sub/.h/d.png",
                        "T/sub/~x/inside.png"});
        testing::ScriptedPlatform platform;
        QCOMPARE(relative(root, FilesInFolderTree(root + "T", pattern, platform)), expected);
        // A folder that ends in "/", as the root "/" does, gives the same paths.
        QCOMPARE(relative(root, FilesInFolderTree(root + "T/", pattern, platform)), expected);
        QCOMPARE(platform.messageTexts(), QStringList{});
    }

    void filesInFolderTreeHandsOverFolderByFolder()
    {
        // One batch per folder with files, in walk order; events flow between batches.
        QTemporaryDir tmp;
        const QString root = tmp.path() + "/";
        makeTree(root, {"T/a.png", "T/b.png", "T/empty/", "T/s1/c.png", "T/s2/d.png", "T/s2/e.png"});
        testing::ScriptedPlatform platform;
        QList<QStringList> batches;
        bool timerRan = false;
        QList<bool> timerRanBefore;
        FilesInFolderTree(root + "T", "*.png", platform, [&](const QStringList& paths) {
            timerRanBefore << timerRan;
            if (batches.isEmpty())
                QTimer::singleShot(0, [&] { timerRan = true; });
            batches << relative(root, paths);
        });
        QCOMPARE(batches, QList<QStringList>({{"T/a.png", "T/b.png"}, {"T/s1/c.png"},
                                              {"T/s2/d.png", "T/s2/e.png"}}));
        QCOMPARE(timerRanBefore, QList<bool>({false, true, true}));
    }

    // A folder that the walk found but that cannot be listed when its files are read: the
    // other folders are still handed over, then the failure reaches the caller.
    void filesInFolderTreeReportsAFolderThatCannotBeListed()
    {
        QTemporaryDir tmp;
        const QString root = tmp.path() + "/";
        makeTree(root, {"T/a.png", "T/b/c.png", "T/d/e.png"});
        testing::ScriptedPlatform platform;
        QList<QStringList> batches;
        try {
            FilesInFolderTree(root + "T", "*.png", platform, [&](const QStringList& paths) {
                if (batches.isEmpty()) {
                    // Between the walk and its listing, T/b becomes a link to itself.
                    QVERIFY(QDir(root + "T/b").removeRecursively());
                    QVERIFY(QFile::link(root + "T/b", root + "T/b"));
                }
                batches << relative(root, paths);
            });
            QFAIL("no failure reached the caller");
        } catch (const Failure& failure) {
            QCOMPARE(failure.description(), qt_error_string(ELOOP) + ": " + root + "T/b/");
        }
        QCOMPARE(batches, QList<QStringList>({{"T/a.png"}, {"T/d/e.png"}}));
        QCOMPARE(platform.messageTexts(), QStringList{});
    }

    void filesInFolderTreeKeepsOtherHiddenFiles()
    {
        // Only a plain dot-file (hidden + archive, 34) is left out. A dot-named link to a
        // PNG (alias too, 1058) and a read-only dot-file (35) are kept. Root may write every
        // file, so what is read-only is asked as an ordinary user; the link holds for anyone.
        QTemporaryDir tmp;
        const QString root = tmp.path() + "/";
        makeTree(root, {"T/a.png", "T/.dot.png", "T/.link.png -> T/a.png", "T/.readonly.png"});
        testing::openToOthers(root);
        const QFile::Permissions everyoneWrites = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                  | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        QVERIFY(QFile::setPermissions(root + "T/a.png", everyoneWrites));
        QVERIFY(QFile::setPermissions(root + "T/.dot.png", everyoneWrites));
        QVERIFY(QFile::setPermissions(root + "T/.readonly.png",
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

        QCOMPARE(FileAttributes(root + "T/.link.png"), 1058);
        testing::ScriptedPlatform platform;
        const QStringList files = relative(root, FilesInFolderTree(root + "T", "*.png", platform));
        QVERIFY2(files.contains("T/.link.png") && !files.contains("T/.dot.png"), qPrintable(files.join(", ")));

        const testing::ChildResult child = testing::runUnprivileged(root, [&] {
            testing::ScriptedPlatform childPlatform;
            return QStringList{QString::number(FileAttributes(root + "T/.dot.png")),
                               QString::number(FileAttributes(root + "T/.readonly.png"))}
                   + relative(root, FilesInFolderTree(root + "T", "*.png", childPlatform));
        });
        if (!child.ran)
            QSKIP(qPrintable(child.whyNot));
        QCOMPARE(child.lines, QStringList({"34", "35", "T/.link.png", "T/.readonly.png", "T/a.png"}));
    }
};

QTEST_GUILESS_MAIN(TestFolderWalk)
#include "test_folder_walk.moc"
