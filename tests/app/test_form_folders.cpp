// The output folder button "..." and "Add All PNG File(s) In Folder", driven through the
// scripted platform on real temporary folder trees.

#include "FormFixture.h"

#include "TestFiles.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using namespace velmora;
using velmora::testing::writeFile;
using velmora::testing::FormFixture;

namespace {

// The value fixture.stored is compared with for a key that has never been saved.
const QString Missing = QStringLiteral("<missing>");
// The prompt must match exactly, including the two "\r" between its sentences.
const QString ExtensionPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc files, etc.)");

// A small tree:
//   a.png  b.PNG  notes.txt  x~y.png  ~lock.png  .hidden.png
//   sub/c.png  sub/deeper/d.png  sub2/e.png  sub2/e.txt
QString makeTree(const QTemporaryDir& temp)
{
    // The tree is built under the fixture's temporary folder, which is removed with the fixture.
    const QString root = temp.filePath(QStringLiteral("tree"));
    QDir().mkpath(root + "/sub/deeper");
    QDir().mkpath(root + "/sub2");
    // The names cover an upper-case extension, "~" inside a name and at its start, a hidden file,
    // and txt files both in the root and in sub2.
    for (const char* name : {"a.png", "b.PNG", "notes.txt", "x~y.png", "~lock.png", ".hidden.png",
                             "sub/c.png", "sub/deeper/d.png", "sub2/e.png", "sub2/e.txt"})
        writeFile(root + "/" + QLatin1String(name));
    return root;
}

void clickAddAll(FormFixture& fixture, const QString& extension, const QString& folder)
{
    // Both answers are queued before the click because the click asks for the extension first and
    // then opens the folder browser, taking the answers in that order.
    fixture.platform.inputAnswers.enqueue(extension);
    fixture.platform.folderAnswers.enqueue(folder);
    QTest::mouseClick(fixture.form->PushButton4, Qt::LeftButton);
}

} // namespace

class TestFormFolders : public QObject {
    Q_OBJECT
private slots:
    // "...": the chosen folder goes into Text2 with one trailing "/", and is remembered
    // without it as the next starting folder.
    void outputFolderButton_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text2");
        QTest::addColumn<QString>("remembered");
        // With no answer queued the browser acts as cancelled: Text2 keeps "/old/out/" and
        // "/previous" is still remembered. Root stays "/" both times: no doubled slash, nothing
        // trimmed to empty.
        QTest::newRow("cancel") << QString() << "/old/out/" << "/previous";
        QTest::newRow("folder") << "/srv/movies" << "/srv/movies/" << "/srv/movies";
        QTest::newRow("folder returned with a slash") << "/srv/movies/" << "/srv/movies/" << "/srv/movies";
        QTest::newRow("root") << "/" << "/" << "/";
    }
    void outputFolderButton()
    {
        QFETCH(QString, answer);
        QFETCH(QString, text2);
        QFETCH(QString, remembered);
        FormFixture fixture;
        Form1& form = fixture.load();
        form.show();
        form.Option3->click();
        form.Text2->setText("/old/out/");
        // The stored starting folder is set so the test can see the browser open there.
        fixture.settings->save("LastFolderDot", "/previous");

        // An empty answer is not queued, so the browser gets nothing and behaves as cancelled.
        if (!answer.isEmpty())
            fixture.platform.folderAnswers.enqueue(answer);
        QTest::mouseClick(form.PushButton2, Qt::LeftButton);
        QCOMPARE(fixture.platform.browsers.size(), 1);
        QCOMPARE(fixture.platform.browsers[0].title, QStringLiteral("Please select folder:"));
        QCOMPARE(fixture.platform.browsers[0].startFolder, QStringLiteral("/previous"));
        QCOMPARE(form.Text2->text(), text2);
        // Text2 is saved to the settings as well as shown.
        QCOMPARE(fixture.stored("Text2"), text2);
        QCOMPARE(fixture.stored("LastFolderDot"), remembered);

        // The next click starts where this one ended.
        QTest::mouseClick(form.PushButton2, Qt::LeftButton);
        QCOMPARE(fixture.platform.browsers[1].startFolder, remembered);
        QCOMPARE(form.Text2->text(), text2);
        QVERIFY(fixture.platform.messages.isEmpty());
    }

    void outputFolderButtonStartsEmptyTheFirstTime()
    {
        FormFixture fixture;
        Form1& form = fixture.load();
        // Called directly on a form that has not been shown.
        form.PushButton2_Click();
        QCOMPARE(fixture.platform.browsers.size(), 1);
        // With nothing stored the browser starts at an empty folder, and a cancelled browse stores
        // nothing.
        QCOMPARE(fixture.platform.browsers[0].startFolder, QString());
        QCOMPARE(fixture.stored("LastFolderDot"), Missing);
    }

    // The rows that one extension finds in the tree: the chosen folder's files first, then
    // each sub-folder's, level by level, names in natural order within a folder.
    void addAllFindsTheExtensionInTheTree_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("rows");
        // Matching ignores case (b.PNG), "x~y.png" is taken, and "~lock.png" and ".hidden.png" are
        // skipped in every row.
        QTest::newRow("png") << "png"
                             << QStringList{"a.png", "b.PNG", "x~y.png", "sub/c.png", "sub2/e.png",
                                            "sub/deeper/d.png"};
        // "*" takes every file the skip rules leave, including the txt files.
        QTest::newRow("all files") << "*"
                                   << QStringList{"a.png", "b.PNG", "notes.txt", "x~y.png", "sub/c.png",
                                                  "sub2/e.png", "sub2/e.txt", "sub/deeper/d.png"};
        QTest::newRow("txt") << "txt" << QStringList{"notes.txt", "sub2/e.txt"};
        // A leading dot matches nothing, the same as an extension no file has.
        QTest::newRow("leading dot") << ".png" << QStringList{};
        QTest::newRow("no match") << "doc" << QStringList{};
    }
    void addAllFindsTheExtensionInTheTree()
    {
        QFETCH(QString, extension);
        QFETCH(QStringList, rows);
        FormFixture fixture;
        Form1& form = fixture.load();
        form.show();
        // A row that is already there stays first: Add All only appends.
        form.ListView1->rows().append(QStringLiteral("/kept.png"));
        const QString root = makeTree(fixture.temp);

        clickAddAll(fixture, extension, root);

        QCOMPARE(fixture.platform.inputs.size(), 1);
        QCOMPARE(fixture.platform.inputs[0].prompt, ExtensionPrompt);
        QCOMPARE(fixture.platform.inputs[0].title, form.applicationTitle());
        // "png" is offered when no extension has been stored yet.
        QCOMPARE(fixture.platform.inputs[0].defaultText, QStringLiteral("png"));
        QCOMPARE(fixture.platform.browsers.size(), 1);
        QCOMPARE(fixture.platform.browsers[0].title, QStringLiteral("Please select folder:"));
        QCOMPARE(fixture.platform.browsers[0].startFolder, QString());

        QStringList expected{"/kept.png"};
        for (const QString& row : std::as_const(rows))
            expected << root + "/" + row;
        QCOMPARE(fixture.rows(), expected);
        // The typed extension and the folder are stored even when nothing matched, as in the
        // ".png" and "doc" rows.
        QCOMPARE(fixture.stored("Extension"), extension);
        QCOMPARE(fixture.stored("LastFolder"), root);
        QCOMPARE(form.mousePointer(), MousePointer::Default);
        QVERIFY(fixture.platform.messages.isEmpty());
    }

    // Folders and files named in any script, chosen or found below, are all taken.
    void addAllTakesNamesInAnyScript_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("photos \u2013 2021") << QString::fromUtf8("photos \u2013 2021");
        QTest::newRow("\u0424\u043e\u0442\u043e") << QString::fromUtf8("\u0424\u043e\u0442\u043e");
        QTest::newRow("\u65e5\u672c") << QString::fromUtf8("\u65e5\u672c");
        QTest::newRow("emoji") << QString::fromUtf8("\U0001F4F7 pics");
    }
    void addAllTakesNamesInAnyScript()
    {
        QFETCH(QString, chosen);
        FormFixture fixture;
        Form1& form = fixture.load();
        form.show();
        const QString root = fixture.temp.filePath(chosen);
        // Both files in the chosen folder come before the files found in its sub-folders.
        const QStringList expected{
            writeFile(root + QString::fromUtf8("/\u043a\u0430\u0434\u0440 1.png")),
            writeFile(root + QString::fromUtf8("/\u304b.png")),
            writeFile(root + QString::fromUtf8("/2021 \u2013 \u0424\u043e\u0442\u043e/\U0001F600.png")),
            writeFile(root + QString::fromUtf8("/\u65e5\u672c/\u5199\u771f.png")),
        };
        clickAddAll(fixture, "png", root);
        QCOMPARE(fixture.rows(), expected);
        QVERIFY(fixture.platform.messages.isEmpty());
    }

    void cancelInTheInputBoxChangesNothing_data()
    {
        QTest::addColumn<bool>("storedBefore");
        QTest::newRow("first time") << false;
        QTest::newRow("extension stored") << true;
    }
    void cancelInTheInputBoxChangesNothing()
    {
        QFETCH(bool, storedBefore);
        FormFixture fixture;
        Form1& form = fixture.load();
        if (storedBefore)
            fixture.settings->save("Extension", "gif");
        // An empty answer ends the action at once: no browser, no stored extension or folder, and
        // the pointer back at Default.
        QTest::mouseClick(form.PushButton4, Qt::LeftButton); // the input box answers ""
        QCOMPARE(fixture.platform.inputs.size(), 1);
        QCOMPARE(fixture.platform.inputs[0].defaultText, storedBefore ? QStringLiteral("gif") : QStringLiteral("png"));
        QCOMPARE(fixture.stored("Extension"), storedBefore ? QStringLiteral("gif") : Missing);
        QVERIFY(fixture.platform.browsers.isEmpty());
        QCOMPARE(fixture.stored("LastFolder"), Missing);
        QVERIFY(fixture.rows().isEmpty());
        QCOMPARE(form.mousePointer(), MousePointer::Default);
    }

    void cancelInTheBrowserKeepsTheExtension()
    {
        FormFixture fixture;
        Form1& form = fixture.load();
        // A previously stored folder becomes the browser's starting point.
        fixture.settings->save("LastFolder", "/earlier");
        fixture.platform.inputAnswers.enqueue("bmp");
        QTest::mouseClick(form.PushButton4, Qt::LeftButton); // the browser answers ""
        // The extension is stored even though the browser was then cancelled, so it is saved
        // between the two dialogs.
        QCOMPARE(fixture.stored("Extension"), QStringLiteral("bmp"));
        QCOMPARE(fixture.platform.browsers.size(), 1);
        QCOMPARE(fixture.platform.browsers[0].startFolder, QStringLiteral("/earlier"));
        QCOMPARE(fixture.stored("LastFolder"), QStringLiteral("/earlier"));
        QVERIFY(fixture.rows().isEmpty());
        QCOMPARE(form.mousePointer(), MousePointer::Default);
        QVERIFY(fixture.platform.messages.isEmpty());
    }

    void runningTwiceAppendsTwice()
    {
        FormFixture fixture;
        Form1& form = fixture.load();
        const QString root = makeTree(fixture.temp);
        clickAddAll(fixture, "png", root);
        const QStringList once = fixture.rows();
        // Six of the tree's files match png: a.png, b.PNG, x~y.png, c.png, e.png and d.png.
        QCOMPARE(once.size(), 6);
        // The second time the box offers what was typed the first time.
        clickAddAll(fixture, "png", root);
        // The second run offers the stored extension and starts the browser at the folder stored
        // by the first run.
        QCOMPARE(fixture.platform.inputs[1].defaultText, QStringLiteral("png"));
        QCOMPARE(fixture.platform.browsers[1].startFolder, root);
        // The second run appends the same six rows again.
        QCOMPARE(fixture.rows(), once + once);
        QCOMPARE(form.mousePointer(), MousePointer::Default);
    }

    void emptyFolderAddsNothingAndSaysNothing()
    {
        FormFixture fixture;
        Form1& form = fixture.load();
        const QString empty = fixture.temp.filePath("empty");
        QDir().mkpath(empty);
        clickAddAll(fixture, "*", empty);
        QVERIFY(fixture.rows().isEmpty());
        QVERIFY(fixture.platform.messages.isEmpty());
        QCOMPARE(fixture.stored("LastFolder"), empty);
        QCOMPARE(form.mousePointer(), MousePointer::Default);
        // Both the form's pointer state and the real widget cursor are back to normal.
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    }

    // The window keeps processing events during the walk and the listing, shows the
    // hourglass meanwhile, and its rows grow folder by folder; a timer that fires then
    // sees all of it.
    void hourglassShowsWhileTheTreeIsWalked()
    {
        FormFixture fixture;
        Form1& form = fixture.load();
        form.show();
        const QString root = makeTree(fixture.temp);
        QList<MousePointer> seen;
        QList<Qt::CursorShape> shapes;
        QList<int> rowCounts;
        QTimer timer;
        // A zero-interval timer fires only when the event loop runs, so any entry recorded during
        // clickAddAll shows that events were processed during the walk.
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, &form, [&] {
            seen << form.mousePointer();
            shapes << form.cursor().shape();
            rowCounts << form.ListView1->rows().count();
        });
        timer.start();
        clickAddAll(fixture, "png", root);
        timer.stop();
        QVERIFY(seen.contains(MousePointer::Hourglass));
        QVERIFY(shapes.contains(Qt::WaitCursor));
        QCOMPARE(form.mousePointer(), MousePointer::Default);
        QCOMPARE(fixture.rows().size(), 6);
        // The list starts empty here, so a count strictly between 0 and 6 shows rows arriving in
        // steps rather than all at the end.
        QVERIFY(std::any_of(rowCounts.begin(), rowCounts.end(), [](int n) { return n > 0 && n < 6; }));
    }

    // The extension and the folder survive a restart: a new window on the same settings
    // file offers both again.
    void lastFolderAndExtensionSurviveARestart()
    {
        FormFixture fixture;
        fixture.load();
        const QString root = makeTree(fixture.temp);
        clickAddAll(fixture, "txt", root);

        // The form is destroyed and the store reopened from the same file, so the values must have
        // been written to the file, not just kept in memory.
        fixture.form.reset();
        fixture.settings = std::make_unique<SettingsStore>(fixture.settingsFile);
        fixture.load();
        // No folder is queued, so the browser is cancelled; only the offered defaults are checked.
        fixture.platform.inputAnswers.enqueue("txt");
        QTest::mouseClick(fixture.form->PushButton4, Qt::LeftButton);
        QCOMPARE(fixture.platform.inputs.last().defaultText, QStringLiteral("txt"));
        QCOMPARE(fixture.platform.browsers.last().startFolder, root);
    }
};

QTEST_MAIN(TestFormFolders)
#include "test_form_folders.moc"
