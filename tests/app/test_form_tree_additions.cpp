// A folder tree being added stays together: whatever else is added while the tree is
// read (a drop, chosen files, the samples, another tree) lands after it, in the order
// it was added, and the window keeps handling events meanwhile.

#include "FormFixture.h"

#include "TestFiles.h"

#include <QAbstractEventDispatcher>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace velmora;
using velmora::testing::FormFixture;
using velmora::testing::fileUrls;
using velmora::testing::writeFile;

namespace {

// Every file of a tree, in the order a walk lists them.
QStringList makeTree(const QString& root, const QStringList& relative)
{
    QStringList paths;
    for (const QString& name : relative)
        paths << writeFile(root + QLatin1Char('/') + name);
    return paths;
}

void drop(Form1& form, const QStringList& paths)
{
    QMimeData data;
    data.setUrls(fileUrls(paths));
    form.ListView1_OLEDragDrop(&data);
}

void addAll(FormFixture& fixture, const QString& folder)
{
    fixture.platform.inputAnswers.enqueue(QStringLiteral("png"));
    fixture.platform.folderAnswers.enqueue(folder);
    QTest::mouseClick(fixture.form->PushButton4, Qt::LeftButton);
}

} // namespace

class TestFormTreeAdditions : public QObject {
    Q_OBJECT
private slots:
    // The tree is added by "Add All PNG File(s) In Folder" or dropped; once its first
    // folder's files are listed, the window handles another addition.
    void anAdditionDuringATreeLandsAfterIt_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QString>("other");
        for (const char* tree : {"add all", "drop"}) {
            for (const char* other : {"drop a file", "drop a folder", "add files", "samples", "samples twice",
                                      "add all"})
                QTest::newRow(qPrintable(QStringLiteral("%1, then %2").arg(tree, other))) << tree << other;
        }
    }
    void anAdditionDuringATreeLandsAfterIt()
    {
        QFETCH(QString, tree);
        QFETCH(QString, other);
        FormFixture fixture;
        const QStringList samples = makeTree(fixture.programPath("Samples"), {"s1.png", "s2.png"});
        Form1& form = fixture.load();
        form.show();
        const QString root = fixture.temp.filePath("tree");
        const QStringList treeFiles = makeTree(root, {"a.png", "b.png", "s1/c.png", "s2/d.png", "s2/s3/e.png"});
        const QString root2 = fixture.temp.filePath("second");
        const QStringList secondFiles = makeTree(root2, {"x.png", "t/y.png"});
        const QString loose = writeFile(fixture.temp.filePath("loose.png"));
        const QStringList chosen{writeFile(fixture.temp.filePath("p.png")), writeFile(fixture.temp.filePath("q.png"))};

        QStringList expectedAfter;
        MousePointer pointerAfterOther = MousePointer::Default;
        bool otherRan = false;
        const auto addOther = [&] {
            otherRan = true;
            if (other == "drop a file") {
                drop(form, {loose});
                expectedAfter = {loose};
            } else if (other == "drop a folder") {
                drop(form, {root2});
                expectedAfter = secondFiles;
            } else if (other == "add files") {
                fixture.platform.fileAnswers.enqueue(chosen);
                QTest::mouseClick(form.PushButton3, Qt::LeftButton);
                expectedAfter = chosen;
            } else if (other.startsWith("samples")) {
                QTest::mouseClick(form.PushButton7, Qt::LeftButton);
                if (other == "samples twice")
                    QTest::mouseClick(form.PushButton7, Qt::LeftButton);
                expectedAfter = samples;
            } else {
                addAll(fixture, root2);
                expectedAfter = secondFiles;
            }
            pointerAfterOther = form.mousePointer();
        };
        // Once rows of the tree are in the list, the next pass of the event loop adds
        // the other files; the tree's remaining folders are still to be read then.
        QMetaObject::Connection first = connect(&form.ListView1->rows(), &FileListModel::rowsInserted, this, [&] {
            disconnect(first);
            QTimer::singleShot(0, this, addOther);
        });

        if (tree == "add all")
            addAll(fixture, root);
        else
            drop(form, {root});

        QVERIFY(otherRan);
        QCOMPARE(fixture.rows(), treeFiles + expectedAfter);
        // The hourglass of an "Add All" stays until its own tree is in.
        QCOMPARE(pointerAfterOther, tree == "add all" ? MousePointer::Hourglass : MousePointer::Default);
        QCOMPARE(form.mousePointer(), MousePointer::Default);
        // Only the samples' question was asked, once per click.
        const int questions = other == "samples" ? 1 : other == "samples twice" ? 2 : 0;
        QCOMPARE(fixture.platform.messages.size(), questions);
    }

    // Clear List while a dropped tree is read drops the rows still on their way, the
    // samples waiting behind the tree too, and ends the walk; files added after the clear
    // land. Start Converting meanwhile converts nothing and says files are still being
    // added (not "No files added."). Before, the list ended with the whole tree, the
    // samples and the files.
    void clearingWhileATreeArrives()
    {
        FormFixture fixture;
        makeTree(fixture.programPath("Samples"), {"s1.png", "s2.png"});
        Form1& form = fixture.load();
        form.show();
        const QString root = fixture.temp.filePath("tree");
        constexpr int Folders = 50;
        for (int i = 0; i < Folders; ++i)
            writeFile(root + QStringLiteral("/f%1/x.png").arg(i, 2, 10, QLatin1Char('0')));
        const QStringList chosen{writeFile(fixture.temp.filePath("p.png")), writeFile(fixture.temp.filePath("q.png"))};

        int turnsAfterTheClear = -1;
        QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
        connect(loop, &QAbstractEventDispatcher::awake, this, [&] {
            if (turnsAfterTheClear >= 0)
                ++turnsAfterTheClear;
        });
        bool cleared = false;
        QMetaObject::Connection first = connect(&form.ListView1->rows(), &FileListModel::rowsInserted, this, [&] {
            disconnect(first);
            QTimer::singleShot(0, this, [&] {
                cleared = true;
                QTest::mouseClick(form.PushButton7, Qt::LeftButton);
                QTest::mouseClick(form.PushButton6, Qt::LeftButton);
                turnsAfterTheClear = 0;
                QCOMPARE(fixture.rows(), QStringList());
                fixture.platform.fileAnswers.enqueue(chosen);
                QTest::mouseClick(form.PushButton3, Qt::LeftButton);
                QTest::mouseClick(form.PushButton5, Qt::LeftButton);
            });
        });
        drop(form, {root});

        QVERIFY(cleared);
        QCOMPARE(fixture.rows(), chosen);
        // The walk ended: it did not go on through the other folders, a turn each.
        QVERIFY2(turnsAfterTheClear < Folders / 2, qPrintable(QString::number(turnsAfterTheClear)));
        const QStringList texts = fixture.platform.messageTexts();
        QCOMPARE(texts.size(), 2); // the samples' question, then Start Converting's answer
        QCOMPARE(texts[1], QStringLiteral("Files are still being added to the list.\r\r"
                                          "Please press Start Converting again when they are all listed."));
        QCOMPARE(form.mousePointer(), MousePointer::Default);
    }
};

QTEST_MAIN(TestFormTreeAdditions)
#include "test_form_tree_additions.moc"
