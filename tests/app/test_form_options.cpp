#include "FormFixture.h"
#include "LocaleGuard.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cerrno>

using namespace velmora;
using velmora::testing::FormFixture;
using velmora::testing::LocaleGuard;

namespace {

// Shows the window with the focus in the delay box, as a user typing there has it.
bool focusOnDelay(Form1& form)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    form.activateWindow();
    form.Text1->setFocus();
    return QTest::qWaitFor([&] { return form.Text1->hasFocus(); });
}

} // namespace

class TestFormOptions : public QObject {
    Q_OBJECT
private slots:
    void optionClicksSaveBothKeysOfThePair()
    {
        FormFixture fixture;
        Form1& form = fixture.load();
        form.show();

        QTest::mouseClick(form.Option2, Qt::LeftButton);
        QCOMPARE(fixture.stored("Option1"), QStringLiteral("False"));
        QCOMPARE(fixture.stored("Option2"), QStringLiteral("True"));
        QVERIFY(form.Frame2->isEnabled());
        QCOMPARE(fixture.stored("Option3"), QStringLiteral("<missing>"));

        QTest::mouseClick(form.Option4, Qt::LeftButton);
        QCOMPARE(fixture.stored("Option3"), QStringLiteral("False"));
        QCOMPARE(fixture.stored("Option4"), QStringLiteral("True"));
        QVERIFY(!form.Frame2->isEnabled());
        QVERIFY(!form.Text2->isEnabled() && !form.PushButton2->isEnabled());

        QTest::mouseClick(form.Option3, Qt::LeftButton);
        QCOMPARE(fixture.stored("Option3"), QStringLiteral("True"));
        QCOMPARE(fixture.stored("Option4"), QStringLiteral("False"));
        QVERIFY(form.Frame2->isEnabled());

        QTest::mouseClick(form.Option1, Qt::LeftButton);
        QCOMPARE(fixture.stored("Option1"), QStringLiteral("True"));
        QCOMPARE(fixture.stored("Option2"), QStringLiteral("False"));
    }

    void everyKeystrokeSavesTheWholeText()
    {
        FormFixture fixture;
        Form1& form = fixture.load();
        form.Text1->clear();
        QCOMPARE(fixture.stored("Delay"), QString());
        QStringList saved;
        for (const char* key : {"2", ".", "5"}) {
            QTest::keyClicks(form.Text1, QLatin1String(key));
            saved << fixture.stored("Delay");
        }
        QCOMPARE(saved, QStringList({"2", "2.", "2.5"}));
        QTest::keyClick(form.Text1, Qt::Key_Backspace);
        QCOMPARE(fixture.stored("Delay"), QStringLiteral("2."));

        form.Text2->setText("/tmp/out/");
        QCOMPARE(fixture.stored("Text2"), QStringLiteral("/tmp/out/"));
    }

    void delayCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("complains");
        QTest::newRow("2.5") << "2.5" << false;
        QTest::newRow("spaces around") << " 3 " << false;
        QTest::newRow("negative") << "-2" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("exponent") << "1e2" << false;
        QTest::newRow("abc") << "abc" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("blanks") << "   " << true;
        QTest::newRow("2 s") << "2 s" << true;
    }
    void delayCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, complains);
        const LocaleGuard locale(QLocale::c());
        FormFixture fixture;
        Form1& form = fixture.load();
        QVERIFY(focusOnDelay(form));
        form.Text1->setText(text);

        form.PushButton5->setFocus(Qt::TabFocusReason);
        QCOMPARE(fixture.platform.messages.size(), complains ? 1 : 0);
        if (complains) {
            const auto& message = fixture.platform.messages[0];
            QCOMPARE(message.text, QStringLiteral("Must be a numeric entry."));
            QCOMPARE(message.title, QStringLiteral("Velmora"));
            QCOMPARE(message.icon, MessageIcon::None);
            QVERIFY(form.Text1->hasFocus());
            QCOMPARE(form.Text1->text(), text);
            QCOMPARE(fixture.stored("Delay"), text);
        } else {
            QVERIFY(form.PushButton5->hasFocus());
        }
    }

    // In a locale with "," as its decimal separator both "," and "." pass, and the run reads
    // the number the check let pass (checked against the command in test_form_convert).
    void delayCheckInACommaLocale_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("complains");
        QTest::newRow("0,5") << "0,5" << false;
        QTest::newRow("0.5") << "0.5" << false;
        QTest::newRow("1,5") << "1,5" << false;
        QTest::newRow("&H10") << "&H10" << false;
        QTest::newRow("two separators") << "1.000,5" << true;
        QTest::newRow("2 s") << "2 s" << true;
    }
    void delayCheckInACommaLocale()
    {
        QFETCH(QString, text);
        QFETCH(bool, complains);
        const LocaleGuard locale(QLocale(QLocale::German, QLocale::Germany));
        FormFixture fixture;
        Form1& form = fixture.load();
        QVERIFY(focusOnDelay(form));
        form.Text1->setText(text);
        form.PushButton5->setFocus(Qt::TabFocusReason);
        QCOMPARE(fixture.platform.messageTexts(),
                 complains ? QStringList{"Must be a numeric entry."} : QStringList{});
    }

    // A settings file that cannot be written (here a folder stands where it belongs, which
    // stops root as well) is told in one box, naming the file and the reason, however many
    // handlers meet it; the choices still apply. Once a save succeeds, a later failure is
    // told again. (Before, a start showed two boxes for the one failure, and each trapping
    // handler one more.)
    void settingsThatCannotBeSavedAreToldOnce()
    {
        FormFixture fixture;
        QVERIFY(QDir().mkpath(fixture.settingsFile));
        Form1& form = fixture.create();
        form.Form_Load();
        const QString reason = "Settings could not be saved to " + fixture.settingsFile + ": " + qt_error_string(EISDIR);
        // The load's own save (the sample snapshot) goes through its trap; the restored
        // texts' saves stay silent.
        QCOMPARE(fixture.platform.messageTexts().size(), 1);
        QVERIFY(fixture.platform.messageTexts()[0].startsWith(reason + "\r\nin Velmora2021/08/31.Form1.Form_Load at line 108"));
        QCOMPARE(fixture.platform.messages.last().icon, MessageIcon::Exclamation);

        form.show();
        QTest::keyClicks(form.Text1, "25");
        QTest::mouseClick(form.Option2, Qt::LeftButton);
        QTest::mouseClick(form.Option4, Qt::LeftButton);
        form.Text2->setText("/tmp/");
        fixture.platform.inputAnswers.enqueue("png");
        QTest::mouseClick(form.PushButton4, Qt::LeftButton);
        QCOMPARE(fixture.platform.messages.size(), 1);
        QVERIFY(form.Option2->isChecked() && !form.Frame2->isEnabled());

        // The store mends, a save succeeds; a new failure is a new box.
        QVERIFY(QDir(fixture.settingsFile).removeRecursively());
        QTest::keyClicks(form.Text1, "0");
        QCOMPARE(fixture.stored("Delay"), form.Text1->text());
        QVERIFY(QFile::remove(fixture.settingsFile));
        QVERIFY(QDir().mkpath(fixture.settingsFile));
        QTest::keyClicks(form.Text1, "0");
        QTest::keyClicks(form.Text1, "0");
        QCOMPARE(fixture.platform.messageTexts().mid(1),
                 QStringList{reason + "\r\rYour choices apply until the program ends, but they will not be remembered."});
        QCOMPARE(fixture.platform.messages.last().title, QStringLiteral("Velmora"));
    }
};

QTEST_MAIN(TestFormOptions)
#include "test_form_options.moc"
