// Reordering rows by dragging, driven by mouse events sent to the list's row area the
// way the window system delivers them.

#include "FormFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QtTest>

using namespace velmora;
using velmora::testing::FormFixture;

namespace {

QWidget* rowArea(Form1& form)
{
    return form.ListView1->viewport();
}

QPoint rowCentre(Form1& form, int row)
{
    return form.ListView1->visualRect(form.ListView1->rows().index(row, 0)).center();
}

// Below the last row, away from every row.
QPoint emptyArea(Form1& form)
{
    return QPoint(10, rowArea(form)->height() - 3);
}

void send(Form1& form, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, rowArea(form)->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(rowArea(form), &event);
}

void press(Form1& form, QPoint at) { send(form, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
void dragTo(Form1& form, QPoint at) { send(form, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
void hover(Form1& form, QPoint at) { send(form, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
void release(Form1& form, QPoint at) { send(form, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

Form1& shownForm(FormFixture& fixture, const QStringList& rows)
{
    Form1& form = fixture.load();
    form.ListView1->rows().append(rows);
    form.show();
    return form;
}

// "p2" presses on row 2, "p-" on the empty area, "m1" moves there with the button held,
// "h1" without it, "r" releases.
void play(Form1& form, const QStringList& actions)
{
    for (const QString& action : actions) {
        const QChar kind = action.at(0);
        const QPoint at = action.mid(1) == "-" ? emptyArea(form) : rowCentre(form, action.mid(1).toInt());
        if (kind == 'p') press(form, at);
        else if (kind == 'm') dragTo(form, at);
        else if (kind == 'h') hover(form, at);
        else release(form, rowCentre(form, 0));
    }
}

} // namespace

class TestFormReorder : public QObject {
    Q_OBJECT
private slots:
    void draggingExchangesTexts_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("selected");
        const QStringList abcd{"A", "B", "C", "D"};
        QTest::newRow("smooth down") << abcd << QStringList{"p0", "m1", "m2", "r"}
                                     << QStringList{"B", "C", "A", "D"} << 2;
        // One move across several rows: the rows passed keep their order.
        QTest::newRow("jump down") << abcd << QStringList{"p0", "m2", "r"} << QStringList{"B", "C", "A", "D"} << 2;
        QTest::newRow("jump up") << abcd << QStringList{"p3", "m0", "r"} << QStringList{"D", "A", "B", "C"} << 0;
        QTest::newRow("jump down, then back one") << abcd << QStringList{"p0", "m3", "m2", "r"}
                                                  << QStringList{"B", "C", "A", "D"} << 2;
        QTest::newRow("jump over an equal text") << QStringList{"A", "B", "A", "C"} << QStringList{"p0", "m3", "r"}
                                                 << QStringList{"B", "A", "C", "A"} << 3;
        QTest::newRow("smooth up") << abcd << QStringList{"p3", "m2", "m1", "r"}
                                   << QStringList{"A", "D", "B", "C"} << 1;
        QTest::newRow("down and back") << abcd << QStringList{"p1", "m2", "m3", "m2", "m1", "r"} << abcd << 1;
        QTest::newRow("over its own row") << abcd << QStringList{"p1", "m1", "r"} << abcd << 1;
        QTest::newRow("equal texts never exchange")
            << QStringList{"A", "B", "A"} << QStringList{"p0", "m2", "m1", "m2", "r"}
            << QStringList{"B", "A", "A"} << 1;
        QTest::newRow("no button held") << abcd << QStringList{"p0", "r", "h2", "h3"} << abcd << 0;
        QTest::newRow("press beside the rows moves the last clicked text")
            << abcd << QStringList{"p2", "r", "p-", "m0", "r"} << QStringList{"C", "A", "B", "D"} << 0;
        QTest::newRow("a lost release ends the drag at the next move")
            << abcd << QStringList{"p0", "m1", "h2", "h3"} << QStringList{"B", "A", "C", "D"} << 1;
        QTest::newRow("nothing clicked yet") << abcd << QStringList{"p-", "m0", "m3", "r"} << abcd << -1;
    }
    void draggingExchangesTexts()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, expected);
        QFETCH(int, selected);
        FormFixture fixture;
        Form1& form = shownForm(fixture, rows);
        play(form, actions);
        QCOMPARE(fixture.rows(), expected);
        const QModelIndexList chosen = form.ListView1->selectionModel()->selectedRows();
        QCOMPARE(chosen.size(), selected < 0 ? 0 : 1);
        if (selected >= 0)
            QCOMPARE(chosen.first().row(), selected);
        QVERIFY(!form.IsDragging);
    }

    // With the list scrolled, rows lie above and below the row area out of sight; a
    // pointer there, or beside the list, is on no row.
    void aPointerOutsideTheRowAreaIsOnNoRow_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("above") << "above";
        QTest::newRow("below") << "below";
        QTest::newRow("left") << "left";
        QTest::newRow("right") << "right";
    }
    void aPointerOutsideTheRowAreaIsOnNoRow()
    {
        QFETCH(QString, where);
        FormFixture fixture;
        QStringList rows;
        for (int i = 0; i < 40; ++i)
            rows << QStringLiteral("/pictures/frame%1.png").arg(i, 2, 10, QLatin1Char('0'));
        Form1& form = shownForm(fixture, rows);
        form.ListView1->scrollTo(form.ListView1->rows().index(15, 0), QAbstractItemView::PositionAtTop);
        const int scrolled = form.ListView1->verticalScrollBar()->value();
        const QPoint held = rowCentre(form, 17);
        const QSize area = rowArea(form)->size();
        const QPoint outside = where == "above"   ? QPoint(held.x(), -4)
                               : where == "below" ? QPoint(held.x(), area.height() + 4)
                               : where == "left"  ? QPoint(-4, held.y())
                                                  : QPoint(area.width() + 4, held.y());
        press(form, held);
        dragTo(form, outside);
        dragTo(form, QPoint(outside.x(), outside.y() - 1));
        release(form, outside);
        QCOMPARE(fixture.rows(), rows);
        QCOMPARE(form.ListView1->verticalScrollBar()->value(), scrolled);
        QCOMPARE(form.DragItem, 17);
    }

    // Holding the pointer low in the list scrolls it a row per move; the dragged text
    // travels to the bottom and every row it passes keeps its order.
    void draggingToTheBottomKeepsThePassedRowsInOrder()
    {
        FormFixture fixture;
        QStringList rows;
        for (int i = 1; i <= 20; ++i)
            rows << QString::number(i);
        Form1& form = shownForm(fixture, rows);
        QVERIFY(!form.ListView1->visualRect(form.ListView1->rows().index(19, 0)).intersects(rowArea(form)->rect()));
        const QPoint low(rowCentre(form, 0).x(), rowArea(form)->height() - 2);
        press(form, rowCentre(form, 0));
        for (int i = 0; i < 40; ++i)
            dragTo(form, low);
        release(form, low);
        QCOMPARE(fixture.rows(), rows.mid(1) + QStringList{"1"});
        QCOMPARE(form.DragItem, 19);
    }

    void aRemovedDragItemCountsAsNone()
    {
        FormFixture fixture;
        Form1& form = shownForm(fixture, {"A", "B", "C", "D"});
        play(form, {"p3", "r"});
        QCOMPARE(form.DragItem, 3);

        // A row removed above the dragged one: the dragged text keeps its row.
        form.ListView1->rows().remove(0);
        QCOMPARE(form.DragItem, 2);
        play(form, {"p-", "m0", "r"});
        QCOMPARE(fixture.rows(), QStringList({"D", "B", "C"}));

        // Its own row removed.
        QCOMPARE(form.DragItem, 0);
        form.ListView1->rows().remove(0);
        QCOMPARE(form.DragItem, -1);
        play(form, {"p-", "m1", "r"});
        QCOMPARE(fixture.rows(), QStringList({"B", "C"}));

        // The list cleared and filled again.
        play(form, {"p1", "r"});
        form.ListView1->rows().clear();
        form.ListView1->rows().append(QStringList{"E", "F"});
        QCOMPARE(form.DragItem, -1);
        play(form, {"p-", "m0", "r"});
        QCOMPARE(fixture.rows(), QStringList({"E", "F"}));
    }

    void theListShowsTheDragPointerUntilRelease()
    {
        FormFixture fixture;
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_RESOURCE_DIR "/drag.ico"), fixture.programPath("drag.ico")));
        Form1& form = shownForm(fixture, {"A", "B"});
        play(form, {"p0"});
        QVERIFY(rowArea(form)->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(rowArea(form)->cursor().shape(), Qt::BitmapCursor);
        play(form, {"m1", "r"});
        QCOMPARE(rowArea(form)->cursor().shape(), Qt::ArrowCursor);

        // Read anew at every click: without a readable picture the list keeps the default.
        QFile::remove(fixture.programPath("drag.ico"));
        QFile broken(fixture.programPath("drag.ico"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        play(form, {"p0"});
        QVERIFY(!rowArea(form)->testAttribute(Qt::WA_SetCursor));
        play(form, {"r"});
        QVERIFY(fixture.platform.messages.isEmpty());
    }

    void movingOverTheListResetsTheWindowPointerButNotTheHourglass()
    {
        FormFixture fixture;
        Form1& form = shownForm(fixture, {"A", "B", "C"});
        form.setMousePointer(MousePointer::Custom);
        play(form, {"h1"});
        QCOMPARE(form.mousePointer(), MousePointer::Default);

        form.setMousePointer(MousePointer::Hourglass);
        play(form, {"p0", "m2", "r", "h1"});
        QCOMPARE(form.mousePointer(), MousePointer::Hourglass);
        QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
        // Reordering goes on under the hourglass.
        QCOMPARE(fixture.rows(), QStringList({"B", "C", "A"}));
    }

    // The bands are measured from the top of the row area: a target less than 50 pixels
    // below it brings the row before into view, one 110 or more below it the row after.
    void theListScrollsNearItsEdges()
    {
        FormFixture fixture;
        QStringList rows;
        for (int i = 0; i < 40; ++i)
            rows << QStringLiteral("/pictures/frame%1.png").arg(i, 2, 10, QLatin1Char('0'));
        Form1& form = shownForm(fixture, rows);
        FileListView& list = *form.ListView1;
        QScrollBar& bar = *list.verticalScrollBar();
        const int height = rowArea(form)->height();
        const auto fullyVisible = [&](int row) {
            const QRect rect = list.visualRect(list.rows().index(row, 0));
            return rect.top() >= 0 && rect.bottom() < height;
        };

        // Down: drag row 0 to the last fully shown row, whose centre lies in the low band.
        int last = 0;
        while (fullyVisible(last + 1))
            ++last;
        QVERIFY2(rowCentre(form, last).y() >= 110, "the list is too short for the low band");
        QVERIFY(!fullyVisible(last + 1));
        QStringList actions{"p0"};
        for (int row = 1; row <= last; ++row)
            actions << QStringLiteral("m%1").arg(row);
        play(form, actions + QStringList{"r"});
        QCOMPARE(list.rows().text(last), rows[0]);
        QVERIFY(fullyVisible(last + 1));
        QVERIFY(bar.value() > 0);

        // Up: with row 20 at the top, drag row 21 onto it; row 19 comes into view.
        list.scrollTo(list.rows().index(20, 0), QAbstractItemView::PositionAtTop);
        const int top = bar.value();
        QVERIFY(rowCentre(form, 20).y() < 50);
        play(form, {"p21", "m20", "r"});
        QVERIFY(fullyVisible(19));
        QVERIFY(bar.value() < top);

        // In the middle band nothing scrolls.
        list.scrollTo(list.rows().index(10, 0), QAbstractItemView::PositionAtTop);
        const int middle = bar.value();
        int inMiddle = 10;
        while (rowCentre(form, inMiddle).y() < 50)
            ++inMiddle;
        QVERIFY(rowCentre(form, inMiddle + 1).y() < 110);
        play(form, {QStringLiteral("p%1").arg(inMiddle + 1), QStringLiteral("m%1").arg(inMiddle), "r"});
        QCOMPARE(bar.value(), middle);
    }
};

QTEST_MAIN(TestFormReorder)
#include "test_form_reorder.moc"
