// Hover feedback and the player download button.

#include "FormFixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace velmora;
using velmora::testing::FormFixture;

namespace {

// A move over the control, at a point where none of its children lies.
void moveOver(QWidget* control)
{
    QPoint at(3, 3);
    if (control->childAt(at) != nullptr)
        at = control->rect().center();
    QVERIFY(control->childAt(at) == nullptr);
    QMouseEvent move(QEvent::MouseMove, at, control->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control, &move);
}

QWidget* control(Form1& form, const QString& name)
{
    if (name == QLatin1String("Form1"))
        return &form;
    if (name == QLatin1String("ListView1"))
        return form.ListView1->viewport();
    return form.findChild<QWidget*>(name);
}

Form1& shownForm(FormFixture& fixture)
{
    Form1& form = fixture.load();
    form.show();
    return form;
}

} // namespace

Q_DECLARE_METATYPE(velmora::MousePointer)

class TestFormHover : public QObject {
    Q_OBJECT
private slots:
    void pointerFollowsTheControlUnderIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<MousePointer>("before");
        QTest::addColumn<MousePointer>("after");
        for (int i = 1; i <= 7; ++i)
            QTest::addRow("PushButton%d", i) << QStringLiteral("PushButton%1").arg(i) << MousePointer::Default
                                             << MousePointer::Custom;
        for (const char* name : {"Form1", "Frame1", "Frame2", "Frame5", "Label1", "Option1", "Option2", "Text1",
                                 "Text2", "ListView1"})
            QTest::newRow(name) << QString::fromLatin1(name) << MousePointer::Custom << MousePointer::Default;
        for (const char* name : {"Option3", "Option4", "ProgressBar1"}) {
            QTest::addRow("%s keeps the hand", name) << QString::fromLatin1(name) << MousePointer::Custom
                                                     << MousePointer::Custom;
            QTest::addRow("%s keeps the arrow", name) << QString::fromLatin1(name) << MousePointer::Default
                                                      << MousePointer::Default;
        }
    }
    void pointerFollowsTheControlUnderIt()
    {
        QFETCH(QString, name);
        QFETCH(MousePointer, before);
        QFETCH(MousePointer, after);
        FormFixture fixture;
        Form1& form = shownForm(fixture);
        QWidget* target = control(form, name);
        QVERIFY(target != nullptr);

        form.setMousePointer(before);
        moveOver(target);
        QCOMPARE(form.mousePointer(), after);

        // The hourglass stays wherever the pointer goes.
        form.setMousePointer(MousePointer::Hourglass);
        moveOver(target);
        QCOMPARE(form.mousePointer(), MousePointer::Hourglass);
        QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
    }

    void theHandIsOurCursorFile()
    {
        FormFixture fixture;
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_RESOURCE_DIR "/HAND-M.CUR"), fixture.programPath("HAND-M.CUR")));
        Form1& form = shownForm(fixture);
        QVERIFY(fixture.platform.messages.isEmpty());
        QVERIFY(form.customCursor().has_value());
        QCOMPARE(form.customCursor()->hotSpot(), QPoint(11, 1));
        QCOMPARE(form.customCursor()->pixmap().size(), QSize(32, 32));

        moveOver(form.PushButton5);
        QCOMPARE(form.mousePointer(), MousePointer::Custom);
        QCOMPARE(form.cursor().shape(), Qt::BitmapCursor);
        moveOver(&form);
        QCOMPARE(form.mousePointer(), MousePointer::Default);
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    }

    void withoutTheCursorFileTheHandStateShowsTheDefaultPointer()
    {
        FormFixture fixture;
        Form1& form = shownForm(fixture);
        QVERIFY(!form.customCursor().has_value());
        moveOver(form.PushButton3);
        QCOMPARE(form.mousePointer(), MousePointer::Custom);
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    }

    // No browser to open the search with: a message names the address and the reason.
    void aPlayerSearchThatCannotBeOpenedIsTold()
    {
        FormFixture fixture;
        Form1& form = shownForm(fixture);
        fixture.platform.openFailure = "No program to open it was found.";
        QTest::mouseClick(form.PushButton1, Qt::LeftButton);
        const QString search = QStringLiteral("http://www.google.com/search?as_q=flash+movie+player+1.5");
        QCOMPARE(fixture.platform.openedUrls, QStringList{search});
        QCOMPARE(fixture.platform.messageTexts(),
                 QStringList{"The web page could not be opened:\r\r" + search + "\r\rNo program to open it was found."});
        QCOMPARE(fixture.platform.messages[0].icon, MessageIcon::Exclamation);
        QCOMPARE(fixture.platform.messages[0].title, form.applicationTitle());
    }

    void playerButtonOpensTheSearchAndNothingElse()
    {
        FormFixture fixture;
        Form1& form = shownForm(fixture);
        form.ListView1->rows().append("/a.png");
        QFile store(fixture.settingsFile);
        QVERIFY(store.open(QIODevice::ReadOnly));
        const QByteArray storedBefore = store.readAll();
        store.close();
        const QString folder = form.Text2->text();

        QTest::mouseClick(form.PushButton1, Qt::LeftButton);
        QTest::mouseClick(form.PushButton1, Qt::LeftButton);

        const QString search = QStringLiteral("http://www.google.com/search?as_q=flash+movie+player+1.5");
        QCOMPARE(fixture.platform.openedUrls, QStringList({search, search}));
        QVERIFY(fixture.platform.messages.isEmpty());
        QVERIFY(fixture.platform.openedFolders.isEmpty());
        QCOMPARE(fixture.rows(), QStringList{"/a.png"});
        QCOMPARE(form.Text2->text(), folder);
        QVERIFY(store.open(QIODevice::ReadOnly));
        QCOMPARE(store.readAll(), storedBefore);
    }
};

QTEST_MAIN(TestFormHover)
#include "test_form_hover.moc"
