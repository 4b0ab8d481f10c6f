// The preview window driven by a clock of the test's own: list order, looping, the step
// keys, rows removed and moved while it plays, the shown row selected, accessible controls.

#include "FileListView.h"
#include "PreviewImages.h"
#include "PreviewStage.h"
#include "PreviewWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using velmora::testing::writePng;

namespace {

constexpr qint64 Second = 1'000'000'000;

struct Playing {
    QTemporaryDir dir;
    FileListView list;
    qint64 now = 0;
    std::unique_ptr<PreviewWindow> window;

    // Rows named by the letters of `names`, each a PNG of its own colour.
    explicit Playing(const QString& names)
    {
        list.rows().addColumn(QStringLiteral("PNG File(s)"));
        int hue = 0;
        for (const QChar name : names)
            list.rows().append(writePng(dir.path(), QString(name) + QStringLiteral(".png"), 4, 4,
                                        QColor::fromHsv((hue += 40) % 360, 255, 255)));
    }

    PreviewWindow& open(int firstRow = 0, double delay = 0.5)
    {
        window = std::make_unique<PreviewWindow>(list, delay, firstRow, [this] { return now; });
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        // The window's keys are its shortcuts: they act in the active window.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the preview window did not become active");
        return *window;
    }

    // The letter of the shown file, once its frame is decoded and shown.
    QString shown() const
    {
        return QFileInfo(window->findChild<QLabel*>(QStringLiteral("FileName"))->text()).baseName();
    }
    QString position() const { return window->findChild<QLabel*>(QStringLiteral("Position"))->text(); }

    // Moves the clock on by `seconds` and lets the window show what is due.
    void after(double seconds)
    {
        now += qint64(seconds * Second);
        window->tick();
    }
    void key(Qt::Key key) { QTest::keyClick(window.get(), key); }
};

// Waits until the shown row's letter is `expected` (frames decode on worker threads).
#define EXPECT_SHOWN(playing, expected) QTRY_COMPARE_WITH_TIMEOUT((playing).shown(), QStringLiteral(expected), 5000)

} // namespace

class TestPreviewWindow : public QObject {
    Q_OBJECT
private slots:
    void playsTheRowsInListOrderAtTheDelayAndLoops()
    {
        Playing p(QStringLiteral("abc"));
        p.open(1, 0.5);
        EXPECT_SHOWN(p, "b");
        QCOMPARE(p.position(), QStringLiteral("2 of 3"));
        QCOMPARE(p.list.currentRow(), 1);
        // Not before its time.
        p.after(0.499);
        QTest::qWait(50);
        QCOMPARE(p.shown(), QStringLiteral("b"));
        p.after(0.001);
        EXPECT_SHOWN(p, "c");
        QCOMPARE(p.list.currentRow(), 2);
        QCOMPARE(p.window->findChild<QLabel*>(QStringLiteral("FileName"))->text(), QStringLiteral("c.png"));
        p.after(0.5);
        EXPECT_SHOWN(p, "a");
        QCOMPARE(p.position(), QStringLiteral("1 of 3"));
        p.after(0.5);
        EXPECT_SHOWN(p, "b");
    }

    void keysPauseStepAndJump()
    {
        Playing p(QStringLiteral("abcd"));
        p.open(0);
        EXPECT_SHOWN(p, "a");
        p.key(Qt::Key_Space);
        QVERIFY(!p.window->isPlaying());
        QCOMPARE(p.window->findChild<QPushButton*>(QStringLiteral("PlayPause"))->accessibleName(), QStringLiteral("Play"));
        // Paused, time passes and nothing moves.
        p.after(5);
        QTest::qWait(50);
        QCOMPARE(p.shown(), QStringLiteral("a"));

        const struct {
            Qt::Key key;
            const char* shown;
        } steps[] = {{Qt::Key_Right, "b"}, {Qt::Key_End, "d"}, {Qt::Key_Right, "a"},
                     {Qt::Key_Left, "d"},  {Qt::Key_Home, "a"}, {Qt::Key_Left, "d"}};
        for (const auto& step : steps) {
            p.key(step.key);
            QTRY_COMPARE_WITH_TIMEOUT(p.shown(), QString::fromLatin1(step.shown), 5000);
            QVERIFY(!p.window->isPlaying());
        }

        p.key(Qt::Key_Space);
        QVERIFY(p.window->isPlaying());
        p.after(0.5);
        EXPECT_SHOWN(p, "a");

        p.key(Qt::Key_Escape);
        QVERIFY(!p.window->isVisible());
    }

    void followsRowsRemovedAndMovedWhileItPlays()
    {
        Playing p(QStringLiteral("abcde"));
        p.open(1);
        EXPECT_SHOWN(p, "b");
        // The shown row goes: the row that took its place comes next.
        p.list.rows().remove(1);
        QCOMPARE(p.position(), QStringLiteral("- of 4"));
        p.after(0.5);
        EXPECT_SHOWN(p, "c");
        QCOMPARE(p.position(), QStringLiteral("2 of 4"));
        // A row after the shown one goes: it is skipped.
        p.list.rows().remove(2); // d
        p.after(0.5);
        EXPECT_SHOWN(p, "e");
        // Rows moved (as dragging moves them): a c e becomes c a e, and the new order plays.
        const QString a = p.list.rows().text(0);
        p.list.rows().setText(0, p.list.rows().text(1));
        p.list.rows().setText(1, a);
        p.after(0.5);
        EXPECT_SHOWN(p, "c");
        QCOMPARE(p.window->shownRow(), 0);
        p.after(0.5);
        EXPECT_SHOWN(p, "a");
        QCOMPARE(p.window->shownRow(), 1);

        // An emptied list shows nothing and plays on when rows come back.
        p.list.rows().clear();
        QCOMPARE(p.window->shownRow(), -1);
        QCOMPARE(p.position(), QStringLiteral("- of 0"));
        p.list.rows().append(p.dir.filePath(QStringLiteral("c.png")));
        p.after(0.5);
        EXPECT_SHOWN(p, "c");
    }

    void theStageHasTheMoviesSize()
    {
        Playing p(QStringLiteral("a"));
        p.list.rows().append(writePng(p.dir.path(), QStringLiteral("wide.png"), 30, 2, Qt::black));
        p.list.rows().append(writePng(p.dir.path(), QStringLiteral("tall.png"), 2, 20, Qt::black));
        p.list.rows().append(p.dir.filePath(QStringLiteral("missing.png")));
        p.open();
        QCOMPARE(p.window->stage()->stageSize(), QSize(30, 20));
        // a.png (4 x 4) at (13, 8) on the white 30 x 20 stage, centred in the stage widget.
        EXPECT_SHOWN(p, "a");
        PreviewStage* stage = p.window->stage();
        const QImage shot = stage->grab().toImage();
        const QPoint stageAt((stage->width() - 30) / 2, (stage->height() - 20) / 2);
        QCOMPARE(shot.pixelColor(stageAt + QPoint(14, 9)), QImage(p.list.rows().text(0)).pixelColor(0, 0));
        QCOMPARE(shot.pixelColor(stageAt + QPoint(12, 9)), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(stageAt), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(stageAt - QPoint(1, 1)).rgb(), stage->palette().color(QPalette::Mid).rgb());
        p.list.rows().remove(1);
        QCOMPARE(p.window->stage()->stageSize(), QSize(4, 20));
        // A missing file is shown as what it is.
        p.key(Qt::Key_End);
        QTRY_COMPARE_WITH_TIMEOUT(p.window->stage()->frame().problem, QStringLiteral("File not found"), 5000);
    }

    void everyControlHasAnAccessibleName()
    {
        Playing p(QStringLiteral("ab"));
        p.open();
        const QList<QWidget*> controls = p.window->findChildren<QWidget*>();
        QVERIFY(controls.size() >= 8);
        for (const QWidget* control : controls) {
            if (control->inherits("QPushButton") || control->inherits("QLabel") || control->inherits("velmora::PreviewStage"))
                QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
        }
        QCOMPARE(p.window->accessibleName(), QStringLiteral("Preview Animation"));
    }
};

QTEST_MAIN(TestPreviewWindow)
#include "test_preview_window.moc"
