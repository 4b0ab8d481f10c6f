// The file list view's own set-up: row height, horizontal scrolling of a wide column,
// painting of rows that arrive one at a time, and keyboard focus leaving the list with Tab.

#include "FileListView.h"

#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

using namespace velmora;

namespace {

void fill(FileListView& view, int rows)
{
    view.rows().addColumn(QStringLiteral("PNG File(s)"));
    QStringList texts;
    for (int i = 0; i < rows; ++i)
        texts.append(QStringLiteral("/home/someone/Pictures/a rather long folder name/IMG_%1.png").arg(i));
    view.rows().append(texts);
}

} // namespace

class TestFileListView : public QObject {
    Q_OBJECT
private slots:
    // Rows are exactly as high as their text needs, in whatever font the list has.
    void rowsAreOneTextLineHigh_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::newRow("Arial 9 bold") << QFont(QStringLiteral("Arial"), 9, QFont::Bold);
        QTest::newRow("Arial 20") << QFont(QStringLiteral("Arial"), 20);
        QTest::newRow("Arial 6") << QFont(QStringLiteral("Arial"), 6);
    }
    void rowsAreOneTextLineHigh()
    {
        QFETCH(QFont, font);
        FileListView view;
        fill(view, 50);
        view.resize(400, 200);
        view.show();
        view.setFont(font);
        const QRect row = view.visualRect(view.rows().index(3, 0));
        QCOMPARE(row.height(), static_cast<QAbstractItemView&>(view).sizeHintForRow(3));
        QVERIFY(row.height() >= view.fontMetrics().height());
    }

    // A column dragged wider than the list scrolls pixel by pixel to its right edge.
    void wideColumnScrollsByPixel()
    {
        FileListView view;
        fill(view, 100);
        view.resize(400, 200);
        view.show();
        QCOMPARE(view.horizontalScrollBar()->maximum(), 0);
        view.header()->resizeSection(0, 1200);
        QCoreApplication::processEvents();
        QCOMPARE(view.horizontalScrollBar()->maximum(), view.header()->length() - view.viewport()->width());
        view.scrollToBottom();
        QCoreApplication::processEvents();
        QCOMPARE(view.rowAt(view.viewport()->height() - 1), 99);
    }

    // Rows appended one at a time while the window handles its events are painted once
    // the frame is over: painting is held, never lost.
    void appendedRowsArePainted()
    {
        FileListView view;
        fill(view, 0);
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage empty = view.viewport()->grab().toImage();
        for (int i = 0; i < 300; ++i) {
            view.rows().append(QStringLiteral("/pictures/IMG_%1.png").arg(i));
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY(view.updatesEnabled());
        QCoreApplication::processEvents();
        QVERIFY(view.viewport()->grab().toImage() != empty);
        QCOMPARE(view.rowAt(0), 0);
        QCOMPARE(view.rows().count(), 300);
    }

    // Home and End reach the first and last row; Left and Right scroll a wide column.
    void keysMoveAsInAList()
    {
        FileListView view;
        fill(view, 50);
        view.header()->resizeSection(0, 1400);
        view.resize(400, 200);
        view.show();
        view.selectRow(5);
        QTest::keyClick(&view, Qt::Key_End);
        QCOMPARE(view.currentRow(), 49);
        QCOMPARE(view.rowAt(view.viewport()->height() - 1), 49);
        QTest::keyClick(&view, Qt::Key_Home);
        QCOMPARE(view.currentRow(), 0);
        QCOMPARE(view.rowAt(0), 0);

        QScrollBar* sideways = view.horizontalScrollBar();
        QCOMPARE(sideways->value(), 0);
        QTest::keyClick(&view, Qt::Key_Right);
        const int scrolled = sideways->value();
        QVERIFY(scrolled > 0);
        QTest::keyClick(&view, Qt::Key_Left);
        QVERIFY(sideways->value() < scrolled);
        QCOMPARE(view.currentRow(), 0);

        FileListView empty;
        empty.rows().addColumn(QStringLiteral("PNG File(s)"));
        empty.show();
        for (const Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right, Qt::Key_Down})
            QTest::keyClick(&empty, key);
        QCOMPARE(empty.currentRow(), -1);
    }

    void tabLeavesTheList()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* view = new FileListView;
        auto* next = new QPushButton(QStringLiteral("Next"));
        layout->addWidget(view);
        layout->addWidget(next);
        fill(*view, 3);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        view->selectRow(1);
        QTest::keyClick(view, Qt::Key_Tab);
        QVERIFY(next->hasFocus());
        QCOMPARE(view->currentRow(), 1);
    }
};

QTEST_MAIN(TestFileListView)
#include "test_file_list_view.moc"
