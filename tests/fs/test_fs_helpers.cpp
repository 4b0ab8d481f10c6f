// The path and file helpers: text operations as tables, file queries on a small real tree.

#include "BrowseForFolder.h"
#include "FileQueries.h"
#include "Paths.h"
#include "ScriptedPlatform.h"

#include "EnvironmentGuard.h"
#include "Failure.h"
#include "TestFiles.h"
#include "Unprivileged.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using velmora::testing::writeFile;

namespace {

} // namespace

class TestFsHelpers : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    QString dir_; // holds the listing tree, with a trailing "/"

private slots:
    void initTestCase()
    {
        QVERIFY(tmp_.isValid());
        dir_ = tmp_.path() + "/list/";
        QVERIFY(QDir().mkpath(dir_ + "sub.png"));
        QVERIFY(QDir().mkpath(tmp_.path() + "/empty"));
        for (const char* name : {"frame10.png", "frame2.png", "Frame3.PNG", ".hidden.png", "README",
                                 "notes.txt", "~tmp.png"})
            writeFile(dir_ + name);
        QVERIFY(QFile::link(dir_ + "frame2.png", dir_ + "link.png"));
        QVERIFY(QFile::link(dir_ + "missing", dir_ + "dead.png"));
        QVERIFY(QFile::link(dir_ + "sub.png", dir_ + "folderlink.png"));
    }

    void pathParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("folderPath");
        QTest::addColumn<QString>("withoutExtension");
        QTest::newRow("full path") << "/Pics/a.png" << "a.png" << "/Pics/" << "/Pics/a";
        QTest::newRow("bare name") << "a.png" << "a.png" << "" << "a";
        QTest::newRow("folder with trailing /") << "/Pics/" << "" << "/Pics/" << "/Pics/";
        QTest::newRow("empty") << "" << "" << "" << "";
        QTest::newRow("two dots") << "/Pics/a.b.png" << "a.b.png" << "/Pics/" << "/Pics/a.b";
        QTest::newRow("dot first") << ".png" << ".png" << "" << ".png";
        // Only the file name's extension goes: a dot in a folder name stays.
        QTest::newRow("dot in folder name") << "/my.dir/file" << "file" << "/my.dir/" << "/my.dir/file";
        QTest::newRow("dots in folder and file") << "/my.pics/a.b.png" << "a.b.png" << "/my.pics/" << "/my.pics/a.b";
        QTest::newRow("dot-file in a folder") << "/.hidden" << ".hidden" << "/" << "/.hidden";
        QTest::newRow("dot-file in a dotted folder") << "/my.pics/.png" << ".png" << "/my.pics/" << "/my.pics/.png";
        QTest::newRow("root") << "/" << "" << "/" << "/";
    }
    void pathParts()
    {
        QFETCH(QString, path);
        QTEST(GetFileName(path), "fileName");
        QTEST(GetFolderPath(path), "folderPath");
        QTEST(RemoveExtension(path), "withoutExtension");
    }

    void collapseBackslashes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("leading pair") << "//home/a" << "/home/a";
        QTest::newRow("leading run") << "////home/a" << "/home/a";
        QTest::newRow("clean") << "/home/a" << "/home/a";
        QTest::newRow("one pass") << "/a//b///c" << "/a/b//c";
        QTest::newRow("four become two") << "a////b" << "a//b";
        QTest::newRow("relative") << "rel//x.png" << "rel/x.png";
        QTest::newRow("trailing pair") << "/home//" << "/home/";
        QTest::newRow("lone /") << "/" << "/";
        QTest::newRow("only separators") << "///" << "/";
        QTest::newRow("empty") << "" << "";
    }
    void collapseBackslashes()
    {
        QFETCH(QString, path);
        QTEST(CollapseBackslashes(path), "expected");
    }

    void hasBadCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bad");
        QTest::newRow("plain") << "frames" << false;
        QTest::newRow("space") << "my frames" << false;
        QTest::newRow("e acute (233)") << QString::fromUtf8("caf\u00e9") << false;
        QTest::newRow("no-break space (160)") << QString::fromUtf8("a\u00a0b") << false;
        QTest::newRow("y diaeresis (255)") << QString::fromUtf8("\u00ff") << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("tab") << "a\tb" << true;
        QTest::newRow("question mark") << "what?" << true;
        QTest::newRow("127") << QString("a") + QChar(127) << true;
        QTest::newRow("C1 control 133") << QString("a") + QChar(0x85) << true;
        // Measured on Unicode code points: only controls and "?" are bad.
        QTest::newRow("en dash") << QString::fromUtf8("photos \u2013 2021") << false;
        QTest::newRow("curved quote") << QString::fromUtf8("it\u2019s") << false;
        QTest::newRow("euro") << QString::fromUtf8("\u20ac5") << false;
        QTest::newRow("Cyrillic") << QString::fromUtf8("\u0424\u043e\u0442\u043e") << false;
        QTest::newRow("CJK") << QString::fromUtf8("\u65e5\u672c") << false;
        QTest::newRow("emoji, outside the BMP") << QString::fromUtf8("a\U0001F600") << false;
        QTest::newRow("C1 control 159") << QString("a") + QChar(0x9f) << true;
        QTest::newRow("lone surrogate") << QString("a") + QChar(0xd83d) + "b" << true;
        QTest::newRow("lone surrogate at the end") << QString("a") + QChar(0xd83d) << true;
    }
    void hasBadCharacters()
    {
        QFETCH(QString, name);
        QTEST(HasBadCharacters(name), "bad");
    }

    void matchesPattern_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("extension") << "a.png" << "*.png" << true;
        QTest::newRow("name upper") << "a.PNG" << "*.png" << true;
        QTest::newRow("pattern upper") << "a.png" << "*.PNG" << true;
        QTest::newRow("longer extension") << "a.pngx" << "*.png" << false;
        QTest::newRow("no dot before extension") << "apng" << "*.png" << false;
        QTest::newRow("extension not at the end") << "a.png.bak" << "*.png" << false;
        QTest::newRow("star dot star, no dot") << "README" << "*.*" << true;
        QTest::newRow("star dot star, trailing dot") << "name." << "*.*" << true;
        QTest::newRow("star") << "anything at all" << "*" << true;
        QTest::newRow("question mark one") << "x.png" << "?.png" << true;
        QTest::newRow("question mark not two") << "xy.png" << "?.png" << false;
        QTest::newRow("star in the middle") << "frame10.png" << "fr*0.p*" << true;
        QTest::newRow("typed with a dot") << "a.png" << "*..png" << false;
    }
    void matchesPattern()
    {
        QFETCH(QString, name);
        QFETCH(QString, pattern);
        QTEST(MatchesPattern(name, pattern), "matches");
    }

    void compareNames_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("numbers by value") << "frame2" << "frame10";
        QTest::newRow("case ignored before numbers") << "Frame2" << "frame10";
        QTest::newRow("case ignored for letters") << "apple" << "Banana";
        QTest::newRow("prefix first") << "a" << "a1";
        QTest::newRow("big numbers") << "x99999999999999999999" << "x100000000000000000000";
        QTest::newRow("fewer leading zeros first") << "f1" << "f01";
        QTest::newRow("upper before lower when equal") << "A" << "a";
        QTest::newRow("dot-file first") << ".hidden" << "a";
    }
    void compareNames()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QVERIFY(CompareNames(first, second) < 0);
        QVERIFY(CompareNames(second, first) > 0);
        QCOMPARE(CompareNames(first, first), 0);
    }

    void listFilesInFolder_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        // The folder sub.png and the link folderlink.png match "*.png" but are folders;
        // dead.png is a dangling link, so no existing file.
        const QStringList png{".hidden.png", "frame2.png", "Frame3.PNG", "frame10.png", "link.png", "~tmp.png"};
        const QStringList all{".hidden.png", "frame2.png", "Frame3.PNG", "frame10.png", "link.png",
                              "notes.txt", "README", "~tmp.png"};
        QTest::newRow("*.png") << "*.png" << png;
        QTest::newRow("*.PNG") << "*.PNG" << png;
        QTest::newRow("*.*") << "*.*" << all;
        QTest::newRow("*") << "*" << all;
        QTest::newRow("*.txt") << "*.txt" << QStringList{"notes.txt"};
        QTest::newRow("no match") << "*.jpg" << QStringList{};
    }
    void listFilesInFolder()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        QCOMPARE(ListFilesInFolder(dir_, pattern), expected);
        QCOMPARE(ListFilesInFolder(dir_.chopped(1), pattern), expected);
    }

    void listFilesInFolderWithoutFiles()
    {
        QCOMPARE(ListFilesInFolder(tmp_.path() + "/empty", "*.*"), QStringList{});
        QCOMPARE(ListFilesInFolder(tmp_.path() + "/missing", "*.*"), QStringList{});
        QCOMPARE(ListFilesInFolder(dir_ + "README", "*.*"), QStringList{});
    }

    void fileQueries_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("existingFile");
        QTest::addColumn<int>("attributes");
        QTest::newRow("file") << "list/README" << true << false << true << 32;
        QTest::newRow("dot-file") << "list/.hidden.png" << true << false << true << 34;
        QTest::newRow("folder") << "list/sub.png" << true << true << false << 16;
        QTest::newRow("folder with trailing /") << "list/sub.png/" << true << true << false << 16;
        QTest::newRow("link to file") << "list/link.png" << true << false << true << 1056;
        QTest::newRow("link to folder") << "list/folderlink.png" << true << true << false << 1040;
        QTest::newRow("dangling link") << "list/dead.png" << false << false << false << 1024;
        QTest::newRow("missing") << "list/nothing" << false << false << false << -1;
        QTest::newRow("below a file") << "list/README/x" << false << false << false << -1;
        QTest::newRow("empty path") << "" << false << false << false << -1;
    }
    void fileQueries()
    {
        QFETCH(QString, path);
        QFETCH(int, attributes);
        const QString full = path.isEmpty() ? path : tmp_.path() + "/" + path;
        QTEST(FileExists(full), "exists");
        QTEST(IsFolder(full), "folder");
        QTEST(IsExistingFile(full), "existingFile");
        QCOMPARE(FileAttributes(full), attributes);
        QCOMPARE(PathNotFound(full), attributes < 0);
    }

    void protectedFiles()
    {
        // The query-only open needs no access rights: read-only and even unreadable files
        // are existing files, also to an ordinary user, who sees them read-only. (Root may
        // write every file, so nothing reads as read-only to root.)
        QTemporaryDir own;
        const QString readOnly = own.path() + "/readonly.png";
        const QString noAccess = own.path() + "/.noaccess";
        writeFile(readOnly);
        writeFile(noAccess);
        testing::openToOthers(own.path());
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(noAccess, {}));
        QVERIFY(IsExistingFile(readOnly));
        QVERIFY(IsExistingFile(noAccess));
        const testing::ChildResult child = testing::runUnprivileged(own.path(), [&] {
            QStringList seen;
            for (const QString& path : {readOnly, noAccess})
                seen << QStringLiteral("%1 %2").arg(IsExistingFile(path) ? "file" : "no file").arg(FileAttributes(path));
            return seen;
        });
        if (!child.ran)
            QSKIP(qPrintable(child.whyNot));
        QCOMPARE(child.lines, QStringList({"file 33", "file 35"}));
    }

    void desktopFolderEndsInSeparator()
    {
        QVERIFY(GetDesktopFolder().endsWith('/'));
        QVERIFY(!GetDesktopFolder().endsWith("//"));
    }

    // The desktop folder from a home the test sets up: the XDG desktop directory (named in
    // user-dirs.dirs, or Desktop below the home) when it exists, the home itself otherwise.
    void desktopFolder_data()
    {
        QTest::addColumn<QStringList>("folders");   // made below the home
        QTest::addColumn<QByteArray>("userDirs");   // user-dirs.dirs, none when empty
        QTest::addColumn<QString>("expected");      // below the home, "" for the home
        const QString cyrillic = QString::fromUtf8("\u0420\u0430\u0431\u043e\u0447\u0438\u0439 \u0441\u0442\u043e\u043b");
        QTest::newRow("Desktop below the home") << QStringList{"Desktop"} << QByteArray() << "Desktop/";
        QTest::newRow("no desktop folder") << QStringList{"Documents"} << QByteArray() << "";
        QTest::newRow("desktop named by user-dirs")
            << QStringList{"Desktop", "Bureau"} << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n") << "Bureau/";
        QTest::newRow("desktop with a Cyrillic name")
            << QStringList{cyrillic} << ("XDG_DESKTOP_DIR=\"$HOME/" + cyrillic.toUtf8() + "\"\n")
            << cyrillic + "/";
        QTest::newRow("user-dirs names a missing folder")
            << QStringList{"Desktop"} << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n") << "";
        QTest::newRow("desktop is the home") << QStringList{} << QByteArray("XDG_DESKTOP_DIR=\"$HOME/\"\n") << "";
    }
    void desktopFolder()
    {
        QFETCH(QStringList, folders);
        QFETCH(QByteArray, userDirs);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        const QString home = tmp.path() + QString::fromUtf8("/h\u00f6me");
        QVERIFY(QDir().mkpath(home));
        for (const QString& folder : folders)
            QVERIFY(QDir().mkpath(home + "/" + folder));
        if (!userDirs.isEmpty())
            writeFile(home + "/.config/user-dirs.dirs", userDirs);
        testing::EnvironmentGuard environment;
        environment.useHome(home);
        QCOMPARE(GetDesktopFolder(), home + "/" + expected);
    }

    // Without HOME the home is the user's entry in the password database.
    void desktopFolderWithoutHome()
    {
        const passwd* entry = ::getpwuid(::getuid());
        QVERIFY(entry != nullptr);
        const QString home = QFile::decodeName(entry->pw_dir);
        const QString desktop = home + "/Desktop";
        const QString expected = (QFileInfo(desktop).isDir() ? desktop : home) + "/";
        testing::EnvironmentGuard environment;
        for (const QByteArray& unset : {QByteArray("unset"), QByteArray("empty")}) {
            if (unset == "unset")
                environment.unset("HOME");
            else
                environment.set("HOME", QByteArray());
            QCOMPARE(HomeFolder(), home);
            QCOMPARE(GetDesktopFolder(), QString(expected).replace("//", "/"));
        }
    }

    // A folder that is there but cannot be listed reaches the caller; missing folders and
    // files give an empty list (listFilesInFolderWithoutFiles).
    void listFilesInFolderFailures()
    {
        QTemporaryDir tmp;
        const QString loop = tmp.path() + "/loop";
        QVERIFY(QFile::link(loop, loop));
        // A path longer than PATH_MAX, reached by a link to its own folder.
        QVERIFY(QFile::link(tmp.path(), tmp.path() + "/up"));
        QString tooLong = tmp.path();
        while (QFile::encodeName(tooLong).size() < PATH_MAX)
            tooLong += "/up";
        for (const QString& folder : {loop, tooLong}) {
            try {
                ListFilesInFolder(folder, "*.*");
                QFAIL(qPrintable("listed: " + folder.left(80)));
            } catch (const Failure& failure) {
                QVERIFY2(failure.description().endsWith(folder + "/"), qPrintable(failure.description()));
                QVERIFY(failure.description().size() > folder.size() + 3); // a reason before it
            }
        }
    }

    void browseForFolder_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder") << "/home/ann/pics" << "/home/ann/pics";
        QTest::newRow("trailing / dropped") << "/home/ann/pics/" << "/home/ann/pics";
        QTest::newRow("root keeps its /") << "/" << "/";
        QTest::newRow("cancel") << "" << "";
    }
    void browseForFolder()
    {
        QFETCH(QString, answer);
        testing::ScriptedPlatform platform;
        platform.folderAnswers.enqueue(answer);
        QTEST(BrowseForFolder(platform, nullptr, "Please select folder:", "/start/here"), "expected");
        QCOMPARE(platform.browsers.size(), 1);
        QCOMPARE(platform.browsers[0].title, QString("Please select folder:"));
        QCOMPARE(platform.browsers[0].startFolder, QString("/start/here"));
    }
};

QTEST_GUILESS_MAIN(TestFsHelpers)
#include "test_fs_helpers.moc"
