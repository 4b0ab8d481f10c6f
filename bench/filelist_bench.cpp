// Measures the file list with many rows against plain Qt item views, in one process:
//   filelist_bench [ROWS] [ROUNDS]      (defaults 100000 and 3)
// For each list: append ROWS rows one at a time, letting the window handle its events every
// 100 rows as a folder walk does; read every row back in order; scroll to the end and a few
// pages back; clear. Each list is a shown top-level window, so the view really lays out and
// paints (run with QT_QPA_PLATFORM=offscreen). Prints the best of ROUNDS per phase in
// nanoseconds per row, and the ratio of the others to ours.

#include "FileListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int ColumnWidth = 467; // the list's column as the window sets it up
const char* const Phases[] = {"append", "read", "scroll", "clear"};
constexpr int PhaseCount = 4;

struct Times {
    double ns[PhaseCount];
};

// One list under test: how to make it, fill it, read it and empty it.
struct Contender {
    const char* name;
    std::function<QAbstractItemView*()> make;
    std::function<void(QAbstractItemView*, const QString&)> append;
    std::function<qsizetype(QAbstractItemView*)> readAll; // total length, so nothing is optimised away
    std::function<void(QAbstractItemView*)> clear;
};

// Lets the window handle its events and paint; a list that holds its painting for the
// rest of a display frame is waited for, so that every phase pays for its painting.
void settle(QWidget* window)
{
    QCoreApplication::processEvents();
    while (!window->updatesEnabled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window->repaint();
}

Times measure(const Contender& contender, const QStringList& texts)
{
    std::unique_ptr<QAbstractItemView> view(contender.make());
    view->resize(500, 300);
    view->show();
    settle(view.get());

    Times times{};
    QElapsedTimer timer;
    const double rows = static_cast<double>(texts.size());

    timer.start();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        contender.append(view.get(), texts.at(i));
        if (i % 100 == 99)
            QCoreApplication::processEvents();
    }
    settle(view.get());
    times.ns[0] = static_cast<double>(timer.nsecsElapsed()) / rows;

    timer.start();
    const qsizetype total = contender.readAll(view.get());
    times.ns[1] = static_cast<double>(timer.nsecsElapsed()) / rows;
    if (total <= 0)
        std::fprintf(stderr, "%s: nothing read back\n", contender.name);

    timer.start();
    view->scrollToBottom();
    settle(view.get());
    QScrollBar* bar = view->verticalScrollBar();
    for (int page = 0; page < 20; ++page) {
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        settle(view.get());
    }
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    settle(view.get());
    times.ns[2] = static_cast<double>(timer.nsecsElapsed()) / rows;

    timer.start();
    contender.clear(view.get());
    settle(view.get());
    times.ns[3] = static_cast<double>(timer.nsecsElapsed()) / rows;
    return times;
}

// Our view with the column the window gives it: header, width, a long path's room to scroll.
Contender ours()
{
    return {
        "FileListView",
        [] {
            auto* view = new velmora::FileListView;
            view->rows().addColumn(QStringLiteral("PNG File(s)"));
            view->header()->resizeSection(0, ColumnWidth * 3);
            return view;
        },
        [](QAbstractItemView* v, const QString& text) { static_cast<velmora::FileListView*>(v)->rows().append(text); },
        [](QAbstractItemView* v) {
            const velmora::FileListModel& rows = static_cast<velmora::FileListView*>(v)->rows();
            qsizetype total = 0;
            for (int i = 0; i < rows.count(); ++i)
                total += rows.text(i).size();
            return total;
        },
        [](QAbstractItemView* v) { static_cast<velmora::FileListView*>(v)->rows().clear(); },
    };
}

// What one would write first: a standard item model in a tree view with its defaults.
Contender standardItems()
{
    return {
        "QStandardItemModel+QTreeView",
        [] {
            auto* view = new QTreeView;
            auto* model = new QStandardItemModel(0, 1, view);
            model->setHorizontalHeaderLabels({QStringLiteral("PNG File(s)")});
            view->setModel(model);
            view->setRootIsDecorated(false);
            view->header()->resizeSection(0, ColumnWidth * 3);
            return view;
        },
        [](QAbstractItemView* v, const QString& text) {
            static_cast<QStandardItemModel*>(v->model())->appendRow(new QStandardItem(text));
        },
        [](QAbstractItemView* v) {
            const auto* model = static_cast<QStandardItemModel*>(v->model());
            qsizetype total = 0;
            for (int i = 0; i < model->rowCount(); ++i)
                total += model->item(i)->text().size();
            return total;
        },
        [](QAbstractItemView* v) { static_cast<QStandardItemModel*>(v->model())->removeRows(0, v->model()->rowCount()); },
    };
}

// Our model in a tree view set up for a flat list: after each batch of new rows the tree
// lays out every row again.
Contender ourModelInTree()
{
    return {
        "FileListModel+QTreeView",
        [] {
            auto* view = new QTreeView;
            auto* model = new velmora::FileListModel(view);
            model->addColumn(QStringLiteral("PNG File(s)"));
            view->setModel(model);
            view->setRootIsDecorated(false);
            view->setItemsExpandable(false);
            view->setUniformRowHeights(true);
            view->header()->setStretchLastSection(false);
            view->header()->resizeSection(0, ColumnWidth * 3);
            return view;
        },
        [](QAbstractItemView* v, const QString& text) { static_cast<velmora::FileListModel*>(v->model())->append(text); },
        [](QAbstractItemView* v) {
            const auto* rows = static_cast<velmora::FileListModel*>(v->model());
            qsizetype total = 0;
            for (int i = 0; i < rows->count(); ++i)
                total += rows->text(i).size();
            return total;
        },
        [](QAbstractItemView* v) { static_cast<velmora::FileListModel*>(v->model())->clear(); },
    };
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    QStringList texts;
    texts.reserve(rows);
    for (int i = 0; i < rows; ++i)
        texts.append(QStringLiteral("/home/someone/Pictures/holiday %1/series %2/IMG_%3.png")
                         .arg(2000 + i % 25)
                         .arg(i / 1000)
                         .arg(i, 6, 10, QLatin1Char('0')));

    const std::vector<Contender> contenders{ours(), standardItems(), ourModelInTree()};
    std::vector<Times> best(contenders.size());
    for (Times& t : best)
        std::fill(std::begin(t.ns), std::end(t.ns), std::numeric_limits<double>::infinity());
    // Rounds interleave the lists so that a slow moment of the machine hits them alike.
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t c = 0; c < contenders.size(); ++c) {
            const Times t = measure(contenders[c], texts);
            for (int p = 0; p < PhaseCount; ++p)
                best[c].ns[p] = std::min(best[c].ns[p], t.ns[p]);
        }
    }

    std::printf("%d rows, best of %d rounds, nanoseconds per row\n", rows, rounds);
    std::printf("%-30s", "");
    for (const char* phase : Phases)
        std::printf("%10s", phase);
    std::printf("%10s\n", "total");
    std::vector<double> totals;
    for (std::size_t c = 0; c < contenders.size(); ++c) {
        double total = 0;
        std::printf("%-30s", contenders[c].name);
        for (double ns : best[c].ns) {
            std::printf("%10.0f", ns);
            total += ns;
        }
        std::printf("%10.0f\n", total);
        totals.push_back(total);
    }
    for (std::size_t c = 1; c < contenders.size(); ++c) {
        std::printf("%-30s", (std::string(contenders[c].name) + " / ours").c_str());
        for (int p = 0; p < PhaseCount; ++p)
            std::printf("%10.2f", best[c].ns[p] / best[0].ns[p]);
        std::printf("%10.2f\n", totals[c] / totals[0]);
    }
    return 0;
}
