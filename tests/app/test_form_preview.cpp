// The list's context menu, opened with the keyboard and the mouse, its three actions, and
// the preview it opens: from the selected row, at the delay a run reads, or refused with
// the run's own message.

#include "FormFixture.h"

#include "ErrorTrap.h"
#include "ListContextMenu.h"
#include "PreviewWindow.h"
#include "TestFiles.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

using namespace velmora;
using velmora::testing::FormFixture;
using velmora::testing::writeFile;

namespace {

const QString PreviewCaption = QStringLiteral("Preview Animation\u2026");

struct MenuFixture : FormFixture {
    QString a, b, c;

    MenuFixture()
    {
        Form1& window = load();
        a = writeFile(temp.filePath(QStringLiteral("pics/a.png")));
        b = writeFile(temp.filePath(QStringLiteral("pics/b.png")));
        c = writeFile(temp.filePath(QStringLiteral("more/c.png")));
        window.ListView1->rows().append(QStringList{a, b, c});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QMenu* menu() const { return form->listMenu()->menu(); }

    // Picks the action with this caption in the open menu.
    void choose(const QString& caption)
    {
        QTRY_VERIFY(menu()->isVisible());
        for (QAction* action : menu()->actions()) {
            if (action->text() == caption) {
                action->trigger();
                menu()->hide();
                QCoreApplication::processEvents();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no action ") + caption));
    }
    // Selects `row` and opens the menu with Shift+F10.
    void openOn(int row)
    {
        form->ListView1->selectRow(row);
        form->ListView1->setFocus();
        QTest::keyClick(form->ListView1, Qt::Key_F10, Qt::ShiftModifier);
    }
};

} // namespace

class TestFormPreview : public QObject {
    Q_OBJECT
private slots:
    void theKeyboardOpensTheMenuOnTheSelectedRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void theKeyboardOpensTheMenuOnTheSelectedRow()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        MenuFixture f;
        // No selected row: no menu.
        f.form->ListView1->setFocus();
        f.form->ListView1->setCurrentIndex(QModelIndex());
        QTest::keyClick(f.form->ListView1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCoreApplication::processEvents();
        QVERIFY(!f.menu()->isVisible());

        f.form->ListView1->selectRow(1);
        QTest::keyClick(f.form->ListView1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(f.menu()->isVisible());
        QStringList captions;
        for (const QAction* action : f.menu()->actions())
            captions << action->text();
        QCOMPARE(captions, QStringList({PreviewCaption, QStringLiteral("Open Containing Folder"), QStringLiteral("Remove")}));
        // At the selected row, under the list's own geometry.
        const QRect row = f.form->ListView1->visualRect(f.form->ListView1->rows().index(1, 0));
        QVERIFY(f.menu()->pos().y() >= f.form->ListView1->viewport()->mapToGlobal(row.topLeft()).y());
        QCOMPARE(f.rows(), QStringList({f.a, f.b, f.c}));
    }

    void theRightButtonOpensTheMenuOnTheRowUnderIt()
    {
        MenuFixture f;
        QWidget* viewport = f.form->ListView1->viewport();
        const QPoint at = f.form->ListView1->visualRect(f.form->ListView1->rows().index(2, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &event);
        QTRY_VERIFY(f.menu()->isVisible());
        QCOMPARE(f.form->ListView1->currentRow(), 2);
    }

    void removeFollowsTheDeleteKeysRule()
    {
        MenuFixture f;
        f.form->setMousePointer(MousePointer::Hourglass);
        f.openOn(1);
        f.choose(QStringLiteral("Remove"));
        QCOMPARE(f.rows(), QStringList({f.a, f.b, f.c}));
        f.form->setMousePointer(MousePointer::Default);
        f.openOn(1);
        f.choose(QStringLiteral("Remove"));
        QCOMPARE(f.rows(), QStringList({f.a, f.c}));
    }

    void openContainingFolderUsesTheDesktopAndTellsAFailure()
    {
        MenuFixture f;
        f.openOn(2);
        f.choose(QStringLiteral("Open Containing Folder"));
        const QString folder = f.temp.filePath(QStringLiteral("more/"));
        QCOMPARE(f.platform.openedFolders, QStringList({folder}));
        QVERIFY(f.platform.messages.isEmpty());

        f.platform.openFailure = QStringLiteral("no file manager");
        f.openOn(0);
        f.choose(QStringLiteral("Open Containing Folder"));
        QCOMPARE(f.platform.messageTexts(),
                 QStringList({QStringLiteral("The folder could not be opened:\r\r") + f.temp.filePath(QStringLiteral("pics/"))
                              + QStringLiteral("\r\rno file manager")}));
    }

    void previewStartsAtTheSelectedRow()
    {
        MenuFixture f;
        f.form->Text1->setText(QStringLiteral(" 0.25 s"));
        f.openOn(1);
        f.choose(PreviewCaption);
        PreviewWindow* preview = f.form->preview();
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QVERIFY(preview->isPlaying());
        // b.png is no picture: shown as what it is, and selected.
        QTRY_COMPARE(preview->shownRow(), 1);
        QCOMPARE(f.form->ListView1->currentRow(), 1);
        QVERIFY(f.platform.messages.isEmpty());

        // A second preview replaces the first.
        f.openOn(2);
        f.choose(PreviewCaption);
        QTRY_VERIFY(f.form->findChildren<PreviewWindow*>().size() == 1);
        QTRY_COMPARE(f.form->preview()->shownRow(), 2);
    }

    void aDelayTheRunRefusesGivesTheRunsMessageAndNoPreview_data()
    {
        const QString label = QStringLiteral("in Velmora2021/08/31.Form1.ListView1_PreviewAnimation ");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << errorReportText(QStringLiteral("Division by zero"), label, 100);
        QTest::newRow("zero") << QStringLiteral("0") << errorReportText(QStringLiteral("Division by zero"), label, 100);
        QTest::newRow("no number") << QStringLiteral("abc") << errorReportText(QStringLiteral("Division by zero"), label, 100);
        QTest::newRow("too large") << QStringLiteral("1E+400") << errorReportText(QStringLiteral("Overflow"), label, 100);
        // The converter's refusal, as the run shows it after "Conversion failed.".
        QTest::newRow("negative") << QStringLiteral("-2") << QStringLiteral("png2swf: -r -0.5: the rate must be more than 0");
    }
    void aDelayTheRunRefusesGivesTheRunsMessageAndNoPreview()
    {
        QFETCH(QString, delay);
        QFETCH(QString, message);
        MenuFixture f;
        f.form->Text1->setText(delay);
        f.openOn(0);
        f.choose(PreviewCaption);
        QCOMPARE(f.platform.messageTexts(), QStringList({message}));
        QVERIFY(!f.form->preview());
        QVERIFY(f.form->findChildren<PreviewWindow*>().isEmpty());
    }
};

QTEST_MAIN(TestFormPreview)
#include "test_form_preview.moc"
