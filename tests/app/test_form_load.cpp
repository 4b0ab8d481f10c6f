#include "FormFixture.h"
#include "Paths.h"
#include "ProgressBar.h"

#include "EnvironmentGuard.h"
#include "TestFiles.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QtEndian>
#include <QtTest>

using namespace velmora;
using velmora::testing::writeFile;
using velmora::testing::FormFixture;

namespace {

// A 32 x 32 cursor file with its hot spot at (5, 3): an icon file whose header says
// "cursor" and whose entry carries the hot spot where an icon has planes and depth.
QByteArray cursorFile()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int i = 0; i < 32; ++i)
        image.setPixel(i, i, qRgba(0, 0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    if (!writer.write(image))
        return {};
    qToLittleEndian<quint16>(2, bytes.data() + 2);
    qToLittleEndian<quint16>(5, bytes.data() + 10);
    qToLittleEndian<quint16>(3, bytes.data() + 12);
    return bytes;
}

} // namespace

class TestFormLoad : public QObject {
    Q_OBJECT
private slots:
    void emptyStoreGivesTheDesignState()
    {
        FormFixture fixture;
        // A home with a desktop folder.
        const QString home = fixture.temp.filePath("home");
        QVERIFY(QDir().mkpath(home + "/Desktop"));
        testing::EnvironmentGuard environment;
        environment.useHome(home);
        fixture.platform.clockSeconds = 4321;
        Form1& form = fixture.load();

        QVERIFY(fixture.platform.messages.isEmpty());
        QCOMPARE(form.windowTitle(), QStringLiteral("Velmora"));
        QCOMPARE(form.applicationTitle(), QStringLiteral("Velmora"));
        QCOMPARE(form.Text1->text(), QStringLiteral("1"));
        QCOMPARE(form.Text2->text(), home + "/Desktop/");
        QVERIFY(form.Option1->isChecked() && !form.Option2->isChecked());
        QVERIFY(form.Option3->isChecked() && !form.Option4->isChecked());
        QVERIFY(form.Frame2->isEnabled());
        QCOMPARE(form.ListView1->rows().count(), 0);
        QCOMPARE(form.ListView1->rows().columnCount(), 1);
        QCOMPARE(form.ListView1->rows().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("PNG File(s)"));
        QCOMPARE(form.ListView1->header()->sectionSize(0), 467);
        QCOMPARE(form.ProgressBar1->text(), QStringLiteral("Progress Bar"));
        QCOMPARE(form.ProgressBar1->value(), 0);
        QCOMPARE(form.mousePointer(), MousePointer::Default);
        QCOMPARE(fixture.platform.seeds, QList<unsigned>{4321});
        QVERIFY(fixture.platform.openedUrls.isEmpty());

        // The change handlers wrote the restored texts back.
        QCOMPARE(fixture.stored("Text2"), home + "/Desktop/");
        QCOMPARE(fixture.stored("Delay"), QStringLiteral("1"));
        QCOMPARE(fixture.stored("Option1"), QStringLiteral("<missing>"));
    }

    void windowGeometryIsFixed()
    {
        FormFixture fixture;
        Form1& form = fixture.load();
        QCOMPARE(form.size(), QSize(536, 586));
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(form.ListView1->geometry(), QRect(8, 8, 520, 169));
        QCOMPARE(form.Text1->parentWidget(), form.Frame1);
        QCOMPARE(form.Text2->parentWidget(), form.Frame2);
        QCOMPARE(form.Frame2->parentWidget(), form.Frame5);
        QCOMPARE(form.PushButton5->geometry(), QRect(8, 517, 520, 27));
        QCOMPARE(form.PushButton5->font().pointSizeF(), 11.25);
        QVERIFY(form.PushButton5->font().bold());
        QCOMPARE(form.font().family(), QStringLiteral("Arial"));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(form.Text1->accessibleName(), QStringLiteral("Delay between images (in seconds):"));
        QCOMPARE(form.ProgressBar1->accessibleDescription(), QStringLiteral("Progress Bar"));
    }

    // Screen readers name every control, and read whatever the progress bar shows as its
    // description.
    void controlsAreNamedForScreenReaders()
    {
        FormFixture fixture;
        Form1& form = fixture.load();
        const QList<QWidget*> controls{form.ListView1,   form.PushButton3, form.PushButton4, form.PushButton6,
                                       form.PushButton7, form.Frame1,      form.Text1,       form.Option1,
                                       form.Option2,     form.Label1,      form.PushButton1, form.ProgressBar1,
                                       form.PushButton5, form.Frame5,      form.Option3,     form.Option4,
                                       form.Frame2,      form.Text2,       form.PushButton2};
        for (const QWidget* control : controls)
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        for (const QString& text : {QStringLiteral("Processing: a.png"), QStringLiteral("Processing: a.png, Please wait.. 3"),
                                    QStringLiteral("Progress Bar")}) {
            form.ProgressBar1->setText(text);
            QCOMPARE(form.ProgressBar1->accessibleDescription(), text);
        }
    }

    void storedChoicesAreRestored()
    {
        FormFixture fixture;
        fixture.settings->save("Option1", "False");
        fixture.settings->save("Option2", "True");
        fixture.settings->save("Option3", "false");
        fixture.settings->save("Option4", "-1");
        fixture.settings->save("Delay", "abc");
        fixture.settings->save("Text2", "");
        Form1& form = fixture.load();
        QVERIFY(fixture.platform.messages.isEmpty());
        QVERIFY(!form.Option1->isChecked() && form.Option2->isChecked());
        QVERIFY(!form.Option3->isChecked() && form.Option4->isChecked());
        QVERIFY(!form.Frame2->isEnabled());
        QCOMPARE(form.Text1->text(), QStringLiteral("abc"));
        QCOMPARE(form.Text2->text(), QString());
    }

    void falseForBothOptionsOfAFrameSelectsNeither()
    {
        FormFixture fixture;
        fixture.settings->save("Option1", "False");
        fixture.settings->save("Option2", "False");
        Form1& form = fixture.load();
        QVERIFY(!form.Option1->isChecked() && !form.Option2->isChecked());
    }

    void optionThatIsNoBooleanIsReportedAndKeepsItsDesignState()
    {
        FormFixture fixture;
        fixture.settings->save("Option1", "maybe");
        fixture.settings->save("Option3", "False");
        fixture.settings->save("Option4", "True");
        Form1& form = fixture.load();
        QCOMPARE(fixture.platform.messages.size(), 1);
        const QString text = fixture.platform.messages[0].text;
        QVERIFY2(text.contains("\r\nin Velmora2021/08/31.Form1.Form_Load at line 136\r\r"), qPrintable(text));
        QCOMPARE(fixture.platform.messages[0].title, QStringLiteral("Application Error"));
        QVERIFY(form.Option1->isChecked());
        QVERIFY(form.Option4->isChecked());
        QVERIFY(!form.Frame2->isEnabled());
    }

    void skinFileColoursTheBackgroundsAndAppliesTheStyleSheet()
    {
        FormFixture fixture;
        writeFile(fixture.programPath("x/o.cjs"), "QPushButton { color: #123456; }");
        Form1& form = fixture.load();
        QVERIFY(fixture.platform.messages.isEmpty());
        const QColor face = QApplication::palette().color(QPalette::Button);
        QCOMPARE(form.palette().color(QPalette::Window), face);
        QCOMPARE(form.Frame1->palette().color(QPalette::Window), face);
        QCOMPARE(form.Label1->palette().color(QPalette::Window), face);
        QCOMPARE(form.Option4->palette().color(QPalette::Window), face);
        QVERIFY(form.styleSheet().contains("#123456"));
    }

    void unreadableCursorFileIsReportedAtLine106()
    {
        FormFixture fixture;
        writeFile(fixture.programPath("HAND-M.CUR"), "not a picture");
        Form1& form = fixture.load();
        QCOMPARE(fixture.platform.messages.size(), 1);
        QVERIFY(fixture.platform.messages[0].text.contains("Form_Load at line 106\r\r"));
        QVERIFY(!form.customCursor().has_value());
        // The rest of the load went on.
        QCOMPARE(form.Text1->text(), QStringLiteral("1"));
    }

    void cursorFileGivesTheHandPointerWithItsHotSpot()
    {
        FormFixture fixture;
        const QByteArray cursor = cursorFile();
        if (cursor.isEmpty())
            QSKIP("this Qt cannot write icon files");
        writeFile(fixture.programPath("HAND-M.CUR"), cursor);
        Form1& form = fixture.load();
        QVERIFY(fixture.platform.messages.isEmpty());
        QVERIFY(form.customCursor().has_value());
        QCOMPARE(form.customCursor()->hotSpot(), QPoint(5, 3));
        form.setMousePointer(MousePointer::Custom);
        QCOMPARE(form.cursor().shape(), Qt::BitmapCursor);
    }

    void homePageOpensOnADrawOfSeven_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<bool>("opens");
        QTest::newRow("draw 7") << 0.065 << true;
        QTest::newRow("draw 6") << 0.059 << false;
        QTest::newRow("draw 8") << 0.07 << false;
    }
    void homePageOpensOnADrawOfSeven()
    {
        QFETCH(double, fraction);
        QFETCH(bool, opens);
        FormFixture fixture;
        fixture.platform.randomFractions.enqueue(fraction);
        fixture.load();
        QCOMPARE(fixture.platform.openedUrls.size(), opens ? 1 : 0);
        if (opens)
            QVERIFY(fixture.platform.openedUrls[0].startsWith("https://www.velmora.example"));
    }

    // The default output folder on a home without a desktop folder is the home; without
    // HOME it is the home from the password database.
    void defaultOutputFolderWithoutADesktop()
    {
        FormFixture fixture;
        const QString home = fixture.temp.filePath(QString::fromUtf8("\u0434\u043e\u043c"));
        QVERIFY(QDir().mkpath(home + "/Documents"));
        testing::EnvironmentGuard environment;
        environment.useHome(home);
        Form1& form = fixture.load();
        QCOMPARE(form.Text2->text(), home + "/");
        QCOMPARE(fixture.stored("Text2"), home + "/");
        QVERIFY(fixture.platform.messages.isEmpty());
    }

    // A skin that Qt cannot parse is reported at line 100 and the window shows without it.
    void unparsableSkinIsReportedAtLine100()
    {
        FormFixture fixture;
        writeFile(fixture.programPath("x/o.cjs"), "QPushButton { color: #123456; ");
        Form1& form = fixture.load();
        const QStringList texts = fixture.platform.messageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts[0].startsWith("Skin file could not be read as a style sheet: " + fixture.programPath("x/o.cjs")));
        QVERIFY(texts[0].contains("Form_Load at line 100\r\r"));
        QVERIFY(form.styleSheet().isEmpty());
        const QColor face = QApplication::palette().color(QPalette::Button);
        QCOMPARE(form.Frame1->palette().color(QPalette::Window), face);
        QCOMPARE(form.Text1->text(), QStringLiteral("1"));
    }

    // A home page the desktop cannot open is reported at line 108; the load goes on.
    void homePageThatCannotBeOpenedIsReportedAtLine108()
    {
        FormFixture fixture;
        fixture.platform.randomFractions.enqueue(0.065);
        fixture.platform.openFailure = "No program to open it was found.";
        Form1& form = fixture.load();
        QCOMPARE(fixture.platform.openedUrls.size(), 1);
        const QStringList texts = fixture.platform.messageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts[0].startsWith("No program to open it was found.\r\nin Velmora2021/08/31.Form1.Form_Load at line 108\r\r"));
        QCOMPARE(form.Text1->text(), QStringLiteral("1"));
    }

    void closingTheWindowEndsTheProgram()
    {
        FormFixture fixture;
        Form1& form = fixture.load();
        form.show();
        form.close();
        QCOMPARE(fixture.endProgramCalls, 1);
    }
};

QTEST_MAIN(TestFormLoad)
#include "test_form_load.moc"
