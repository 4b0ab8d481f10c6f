#include "ErrorTrap.h"
#include "ScriptedPlatform.h"

#include <QtTest>

using namespace velmora;

class TestErrorTrap : public QObject {
    Q_OBJECT
private slots:
    void reportTextIsExact()
    {
        QCOMPARE(errorReportText(QStringLiteral("Type mismatch"),
                                 QStringLiteral("in Velmora2021/08/31.Form1.Form_Load "), 136),
                 QStringLiteral("Type mismatch\r\nin Velmora2021/08/31.Form1.Form_Load at line 136"
                                "\r\rPlease email screenshot of this message to support@velmora.example"));
    }

    void failingStepsReportAndExecutionGoesOn()
    {
        testing::ScriptedPlatform platform;
        Trap trap(platform, nullptr, QStringLiteral("in Velmora2021/08/31.Form1.PushButton6_Click "));
        QStringList ran;
        trap.step(100, [&] { ran << "100"; throw Failure(QStringLiteral("First")); });
        trap.step(102, [&] { ran << "102"; throw std::runtime_error("Second"); });
        trap.step(104, [&] { ran << "104"; });
        QCOMPARE(ran, QStringList({"100", "102", "104"}));
        QCOMPARE(platform.messages.size(), 2);
        QVERIFY(platform.messages[0].text.startsWith("First\r\nin Velmora2021/08/31.Form1.PushButton6_Click at line 100\r\r"));
        QVERIFY(platform.messages[1].text.startsWith("Second\r\n"));
        QVERIFY(platform.messages[1].text.contains("at line 102\r\r"));
        QCOMPARE(platform.messages[0].title, QStringLiteral("Application Error"));
        QCOMPARE(platform.messages[0].icon, MessageIcon::Exclamation);
        QCOMPARE(platform.messages[0].buttons, MessageButtons::Ok);
    }

    void failedTestCountsAsPassed()
    {
        testing::ScriptedPlatform platform;
        Trap trap(platform, nullptr, QStringLiteral("in X "));
        QVERIFY(trap.test(104, []() -> bool { throw Failure(QStringLiteral("Bad")); }));
        QVERIFY(!trap.test(106, [] { return false; }));
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(trap.line(), 106);
    }
};

QTEST_GUILESS_MAIN(TestErrorTrap)
#include "test_error_trap.moc"
