/*
 * Tests Form1's file list: removing rows with the Delete key or a double-click, refusing removal
 * while the form shows the hourglass, the clear button, the "Add File(s)" dialog and IsInList.
 * Each test builds its own FormFixture and seeds rows straight into ListView1's model. It then
 * drives the widgets with QTest and checks the outcome through fixture.rows() and what the
 * scripted platform recorded, such as dialog titles, filters and message boxes.
 */
#include "FormFixture.h"

#include <QPushButton>
#include <QtTest>

using namespace velmora;
using velmora::testing::FormFixture;

namespace {

// The rows go into the model directly, skipping the form's add checks, so paths such as "/a.png"
// need not exist; they are added before show.
Form1& loadWithRows(FormFixture& fixture, const QStringList& rows)
{
    Form1& form = fixture.load();
    form.ListView1->rows().append(rows);
    form.show();
    return form;
}

// Gives the centre of a row's visual rect in viewport coordinates, which is what mouseDClick on
// the viewport expects.
QPoint rowCentre(Form1& form, int row)
{
    return form.ListView1->visualRect(form.ListView1->rows().index(row, 0)).center();
}

} // namespace

class TestFormFileList : public QObject {
    Q_OBJECT
private slots:
    // Only Delete removes, whatever the modifiers; keys that share its number elsewhere
    // ("." and the keypad's decimal key are 46 to Qt) and its neighbours do not.
    void onlyDeleteRemovesTheCurrentRow_data()
    {
        // Key and modifiers are stored as int and cast back to Qt::Key and Qt::KeyboardModifiers
        // in the test.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("removes");
        QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << true;
        QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << true;
        QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete) << int(Qt::ControlModifier) << true;
        // The keypad Delete still arrives as Key_Delete, only with KeypadModifier set.
        QTest::newRow("keypad Delete") << int(Qt::Key_Delete) << int(Qt::KeypadModifier) << true;
        QTest::newRow(".") << int(Qt::Key_Period) << int(Qt::NoModifier) << false;
        QTest::newRow("keypad decimal") << int(Qt::Key_Period) << int(Qt::KeypadModifier) << false;
        QTest::newRow("keypad decimal, comma layout") << int(Qt::Key_Comma) << int(Qt::KeypadModifier) << false;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << false;
        QTest::newRow("Insert") << int(Qt::Key_Insert) << int(Qt::NoModifier) << false;
    }
    void onlyDeleteRemovesTheCurrentRow()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, removes);
        FormFixture fixture;
        Form1& form = loadWithRows(fixture, {"/a.png", "/b.png", "/c.png"});
        // Row 1 ("/b.png") is made current, so a removal must take out exactly that row.
        form.ListView1->selectRow(1);
        QTest::keyClick(form.ListView1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(fixture.rows(), removes ? QStringList({"/a.png", "/c.png"})
                                         : QStringList({"/a.png", "/b.png", "/c.png"}));
    }

    void doubleClickRemovesTheClickedRow()
    {
        FormFixture fixture;
        Form1& form = loadWithRows(fixture, {"/a.png", "/b.png", "/c.png"});
        form.ListView1->selectRow(0);
        // The selection is on row 0 but the double-click lands on row 2, so the clicked row goes,
        // not the selected one.
        QTest::mouseDClick(form.ListView1->viewport(), Qt::LeftButton, {}, rowCentre(form, 2));
        QCOMPARE(fixture.rows(), QStringList({"/a.png", "/b.png"}));
    }

    void removalIsRefusedUnderTheHourglass()
    {
        FormFixture fixture;
        Form1& form = loadWithRows(fixture, {"/a.png", "/b.png"});
        form.ListView1->selectRow(0);
        // While the pointer is the hourglass, Delete, the double-click and PushButton6 all leave
        // the rows untouched; back at Default, PushButton6 clears every row.
        form.setMousePointer(MousePointer::Hourglass);
        QTest::keyClick(form.ListView1, Qt::Key_Delete);
        QTest::mouseDClick(form.ListView1->viewport(), Qt::LeftButton, {}, rowCentre(form, 1));
        QTest::mouseClick(form.PushButton6, Qt::LeftButton);
        QCOMPARE(fixture.rows(), QStringList({"/a.png", "/b.png"}));
        form.setMousePointer(MousePointer::Default);
        QTest::mouseClick(form.PushButton6, Qt::LeftButton);
        QVERIFY(fixture.rows().isEmpty());
        // Clearing an empty list shows nothing.
        QTest::mouseClick(form.PushButton6, Qt::LeftButton);
        QVERIFY(fixture.platform.messages.isEmpty());
    }

    void addFilesDialog()
    {
        FormFixture fixture;
        Form1& form = loadWithRows(fixture, {});
        const QString folder = fixture.temp.filePath("pics");
        QDir().mkpath(folder);
        // Each file is created empty just by opening it for writing.
        for (const char* name : {"a.png", "b.png"}) {
            QFile file(folder + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString missing = folder + "/gone.png";

        // Cancel.
        QTest::mouseClick(form.PushButton3, Qt::LeftButton);
        // No answer is queued, so the dialog comes back with nothing; its title and PNG filter are
        // still recorded.
        QCOMPARE(fixture.platform.fileDialogTitles,
                 QStringList{"Add File(s) - Hold Ctrl to select multiple files"});
        QCOMPARE(fixture.platform.fileDialogFilters, QStringList{"PNG Files (*.png)"});
        QVERIFY(fixture.rows().isEmpty());

        // One file: appended exactly as returned, even when it cannot be examined.
        fixture.platform.fileAnswers.enqueue({"//" + missing});
        QTest::mouseClick(form.PushButton3, Qt::LeftButton);
        // A single answer is appended as is, leading "//" included, although the file does not
        // exist.
        QCOMPARE(fixture.rows(), QStringList{"//" + missing});

        // Several files: doubled separators collapsed, the unreadable one refused.
        fixture.platform.fileAnswers.enqueue({folder + "//a.png", missing, folder + "/b.png"});
        QTest::mouseClick(form.PushButton3, Qt::LeftButton);
        // With several answers "folder//a.png" becomes "folder/a.png", while the missing file is
        // left out and reported.
        QCOMPARE(fixture.rows(), QStringList({"//" + missing, folder + "/a.png", folder + "/b.png"}));
        QCOMPARE(fixture.platform.messageTexts(),
                 QStringList{missing + "\r\rwas not added because it has bad characters in the filename."});
        // The message box carries the application's name as its title.
        QCOMPARE(fixture.platform.messages[0].title, QStringLiteral("Velmora"));

        // The same files again are appended again.
        fixture.platform.fileAnswers.enqueue({folder + "/a.png", folder + "/b.png"});
        QTest::mouseClick(form.PushButton3, Qt::LeftButton);
        // 3 rows plus 2 re-added files gives 5: nothing is deduplicated.
        QCOMPARE(fixture.rows().size(), 5);
    }

    void isInListComparesExactly()
    {
        FormFixture fixture;
        Form1& form = loadWithRows(fixture, {"/Pics/a.png"});
        // The comparison is exact: a different case or a doubled separator does not match.
        QVERIFY(IsInList(*form.ListView1, "/Pics/a.png"));
        QVERIFY(!IsInList(*form.ListView1, "/pics/a.png"));
        QVERIFY(!IsInList(*form.ListView1, "/Pics//a.png"));
    }
};

QTEST_MAIN(TestFormFileList)
#include "test_form_file_list.moc"
