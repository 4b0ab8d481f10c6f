// Overlapping additions to the file list: each lands in one piece, in the order the
// additions began, whichever ends first.

#include "Additions.h"
#include "FileListModel.h"

#include <QtTest>

#include <map>
#include <memory>

using namespace velmora;

namespace {

// An addition that a script begins and ends by name.
struct Open {
    explicit Open(Additions& additions) : addition(additions.begin()) {}
    Additions::Addition addition;
};

} // namespace

class TestAdditions : public QObject {
    Q_OBJECT
private slots:
    // A script of steps: "+A" begins addition A, "A x y" appends x and y through it,
    // "-A" ends it, "= x y" checks the list's rows, "? x" checks that x counts as
    // listed.
    void additionsLandWhole_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::newRow("one addition writes as it goes")
            << QStringList{"+A", "A a1", "= a1", "A a2", "= a1 a2", "-A", "= a1 a2"};
        QTest::newRow("a later one waits for the first")
            << QStringList{"+A", "A a1", "+B", "B b1 b2", "= a1", "A a2", "= a1 a2", "-A", "= a1 a2 b1 b2",
                           "B b3", "-B", "= a1 a2 b1 b2 b3"};
        QTest::newRow("a later one that ends first still lands after")
            << QStringList{"+A", "+B", "B b1", "-B", "=", "A a1", "-A", "= a1 b1"};
        QTest::newRow("three, ended in reverse")
            << QStringList{"+A", "+B", "+C", "C c1", "-C", "B b1", "-B", "=", "A a1", "-A", "= a1 b1 c1"};
        QTest::newRow("the middle one ends last")
            << QStringList{"+A", "+B", "+C", "A a1", "B b1", "C c1", "-A", "-C", "= a1 b1", "B b2", "-B",
                           "= a1 b1 b2 c1"};
        QTest::newRow("an empty first addition")
            << QStringList{"+A", "+B", "B b1", "-A", "-B", "= b1"};
        QTest::newRow("additions after the list was filled")
            << QStringList{"+A", "A a1", "-A", "+B", "B b1", "-B", "+C", "C c1", "-C", "= a1 b1 c1"};
        QTest::newRow("waiting rows count as listed")
            << QStringList{"+A", "+B", "B b1", "? b1", "-B", "? b1", "-A", "? b1"};
    }
    void additionsLandWhole()
    {
        QFETCH(QStringList, script);
        FileListModel rows;
        Additions additions(rows);
        std::map<QString, std::unique_ptr<Open>> open;
        for (const QString& step : script) {
            const QStringList words = step.mid(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (step.startsWith(QLatin1Char('+'))) {
                open[words.first()] = std::make_unique<Open>(additions);
            } else if (step.startsWith(QLatin1Char('-'))) {
                open.erase(words.first());
            } else if (step.startsWith(QLatin1Char('='))) {
                QStringList listed;
                for (int i = 0; i < rows.count(); ++i)
                    listed << rows.text(i);
                QVERIFY2(listed == words, qPrintable(step + QStringLiteral(" but the list holds: ") + listed.join(' ')));
            } else if (step.startsWith(QLatin1Char('?'))) {
                QVERIFY2(additions.contains(words.first()), qPrintable(step));
            } else {
                const QStringList all = step.split(QLatin1Char(' '));
                open.at(all.first())->addition.append(all.mid(1));
            }
        }
    }

    // A large addition lands in growing batches, so rows keep appearing while it runs.
    void aRunningAdditionLandsInBatches()
    {
        FileListModel rows;
        Additions additions(rows);
        Additions::Addition addition = additions.begin();
        int landings = 0;
        connect(&rows, &FileListModel::rowsInserted, this, [&] { ++landings; });
        for (int i = 0; i < 1000; ++i)
            addition.append(QString::number(i));
        QVERIFY(rows.count() >= 500);
        QVERIFY(landings <= 12);
    }
};

QTEST_GUILESS_MAIN(TestAdditions)
#include "test_additions.moc"
