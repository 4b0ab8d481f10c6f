// Drops on the list, synthesised as the desktop delivers them: a drag entering the
// list's row area, then the drop, both carrying text/uri-list data.

#include "FormFixture.h"

#include "TestFiles.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QtTest>

using namespace velmora;
using velmora::testing::writeFile;
using velmora::testing::FormFixture;
using velmora::testing::fileUrls;

namespace {

// The defaults mean "refused, nothing chosen", so when the enter is refused and no drop is sent,
// dropAction stays IgnoreAction.
struct DropResult {
    bool enterAccepted = false;
    Qt::DropAction enterAction = Qt::IgnoreAction;
    Qt::DropAction dropAction = Qt::IgnoreAction;
};

// Drags the data over the list and, when the list takes it, drops it there, as a move
// the way a file manager proposes it with Shift held.
DropResult dragAndDrop(Form1& form, QMimeData& data)
{
    // The events go to the viewport, because a scroll area's item view receives its drag events
    // through the viewport; the centre of its rect lies inside the row area.
    QWidget* rowArea = form.ListView1->viewport();
    const QPoint at = rowArea->rect().center();
    // All three actions are offered so the list is free to choose; the tests then check which one
    // it reports back.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    DropResult result;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    // The proposed action is Move, so a handler that only accepted the proposal would report Move;
    // a Copy result shows the list sets its own action.
    enter.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(rowArea, &enter);
    result.enterAccepted = enter.isAccepted();
    result.enterAction = enter.dropAction();
    // A real drag never drops after a refused enter, so neither does this helper, and the drop
    // fields keep their defaults.
    if (!result.enterAccepted)
        return result;
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(rowArea, &drop);
    // Read after dispatch, so this is the action the list's drop handler left on the event.
    result.dropAction = drop.dropAction();
    return result;
}

// The paths go through fileUrls and setUrls, so the data carries them as text/uri-list, like a
// file manager's drag.
DropResult dropPaths(Form1& form, const QStringList& paths)
{
    QMimeData data;
    data.setUrls(fileUrls(paths));
    return dragAndDrop(form, data);
}

// The form is shown before any events are sent, so the list and its viewport are visible as they
// would be during a real drag.
Form1& shownForm(FormFixture& fixture)
{
    Form1& form = fixture.load();
    form.show();
    return form;
}

} // namespace

class TestFormDragDrop : public QObject {
    Q_OBJECT
private slots:
    // None of the three rows names a local file: plain text that looks like a path, a web address,
    // and a uri-list with no entries.
    void dataWithoutLocalFilesIsRefused_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("text") << "text/plain" << QByteArray("/tmp/a.png");
        QTest::newRow("web address") << "text/uri-list" << QByteArray("https://example.org/a.png\r\n");
        QTest::newRow("no entries") << "text/uri-list" << QByteArray("");
    }
    void dataWithoutLocalFilesIsRefused()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, payload);
        FormFixture fixture;
        Form1& form = shownForm(fixture);
        QMimeData data;
        data.setData(format, payload);
        // The enter must be refused for every row.
        QVERIFY(!dragAndDrop(form, data).enterAccepted);
        // Dropped regardless, it adds nothing.
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // This drop skips the enter check, uses another point and offers only Copy; it must still
        // add no row and show no message.
        QApplication::sendEvent(form.ListView1->viewport(), &drop);
        QVERIFY(fixture.rows().isEmpty());
        QVERIFY(fixture.platform.messages.isEmpty());
    }

    void filesAreAppendedAsGivenInOrder()
    {
        FormFixture fixture;
        Form1& form = shownForm(fixture);
        const QString text = writeFile(fixture.temp.filePath("in/notes.txt"));
        // The name starts with "~", yet a directly dropped file is still taken, unlike "~lock.png"
        // inside a dropped folder below.
        const QString png = writeFile(fixture.temp.filePath("in/~picture.png"));
        const DropResult result = dropPaths(form, {text, png});
        QVERIFY(result.enterAccepted);
        // The list only reads the paths: the source hears "copied", never "moved".
        QCOMPARE(result.enterAction, Qt::CopyAction);
        QCOMPARE(result.dropAction, Qt::CopyAction);
        // Rows keep the order of the dropped entries: text first, then png.
        QCOMPARE(fixture.rows(), QStringList({text, png}));

        // Dropping the same file again, or twice at once, gives a row each time.
        dropPaths(form, {png, png});
        // No duplicate check: the earlier png row plus two new ones gives three png rows.
        QCOMPARE(fixture.rows(), QStringList({text, png, png, png}));
    }

    void onlyLocalEntriesThatExistAreTaken()
    {
        FormFixture fixture;
        Form1& form = shownForm(fixture);
        const QString png = writeFile(fixture.temp.filePath("in/a.png"));
        QMimeData data;
        // A web address is skipped, and so is a local file that does not exist, with no message;
        // the one existing file is enough for the enter to be accepted.
        data.setUrls({QUrl("https://example.org/b.png"), QUrl::fromLocalFile(fixture.temp.filePath("gone.png")),
                      QUrl::fromLocalFile(png)});
        QVERIFY(dragAndDrop(form, data).enterAccepted);
        QCOMPARE(fixture.rows(), QStringList{png});
    }

    void aFolderTreeAppendsItsFilesInWalkOrder()
    {
        FormFixture fixture;
        Form1& form = shownForm(fixture);
        const QString root = fixture.temp.filePath("tree");
        // The expected order is level by level: the root's files, then the files of sub and sub2,
        // then sub/deeper.
        const QStringList expected{
            writeFile(root + "/a.txt"),           writeFile(root + "/b10.png"),
            writeFile(root + "/sub/c.png"),       writeFile(root + "/sub2/e.png"),
            writeFile(root + "/sub/deeper/d.png"),
        };
        // These start with "~" and "." and must not appear, and the empty folder contributes
        // nothing.
        writeFile(root + "/~lock.png");
        writeFile(root + "/.hidden.png");
        QDir().mkpath(root + "/empty");
        // A trailing "/" on the dropped folder changes nothing.
        QVERIFY(dropPaths(form, {root + "/"}).enterAccepted);
        QCOMPARE(fixture.rows(), expected);
    }

    void aFolderTreeWithNamesInAnyScript()
    {
        FormFixture fixture;
        Form1& form = shownForm(fixture);
        // The root folder, a file name, a folder name with a dash and an emoji folder all use
        // non-Latin characters; the root's file still comes before the sub-folders' files.
        const QString root = fixture.temp.filePath(QString::fromUtf8("\u0424\u043e\u0442\u043e"));
        const QStringList expected{
            writeFile(root + QString::fromUtf8("/\u65e5\u672c.png")),
            writeFile(root + QString::fromUtf8("/photos \u2013 2021/a.png")),
            writeFile(root + QString::fromUtf8("/\U0001F600/b.png")),
        };
        QVERIFY(dropPaths(form, {root}).enterAccepted);
        QCOMPARE(fixture.rows(), expected);
        // No message complains about the names.
        QVERIFY(fixture.platform.messages.isEmpty());
    }

    void twoFoldersAppendTheirFilesOneAfterTheOther()
    {
        FormFixture fixture;
        Form1& form = shownForm(fixture);
        const QString first = fixture.temp.filePath("one");
        const QString second = fixture.temp.filePath("two");
        const QString loose = writeFile(fixture.temp.filePath("loose.png"));
        const QStringList firstFiles{writeFile(first + "/z.png"), writeFile(first + "/in/y.png")};
        const QStringList secondFiles{writeFile(second + "/x.png")};
        // Each entry is expanded where it stands in the drop: the second folder's files, then the
        // loose file, then the first folder's files, sub-folder last.
        dropPaths(form, {second, loose, first});
        QCOMPARE(fixture.rows(), secondFiles + QStringList{loose} + firstFiles);
    }
};

QTEST_MAIN(TestFormDragDrop)
#include "test_form_drag_drop.moc"
