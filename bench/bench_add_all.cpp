// Driver for bench/add_all.sh.
//   bench_add_all DIR ROUNDS
// Fills the list of an offscreen main window with "Add All PNG File(s) In Folder" on DIR
// (extension "png"), ROUNDS times, each time into an empty list. Prints the number of rows,
// the best fill time, and how the window's events flowed during the fills: a 10 ms timer's
// ticks and the longest stretch without one.

#include "FileListView.h"

#include "BenchWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using velmora::bench::BenchPlatform;
using velmora::bench::BenchWindow;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_add_all DIR ROUNDS\n");
        return 2;
    }
    const int rounds = std::max(1, args[2].toInt());

    BenchWindow window;
    velmora::Form1& form = *window.form;
    BenchPlatform& platform = window.platform;
    platform.inputAnswer = QStringLiteral("png");
    platform.folderAnswer = args[1];

    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
        ++ticks;
    });

    qint64 best = -1;
    int rows = 0;
    for (int round = 0; round < rounds; ++round) {
        form.ListView1->rows().clear();
        timer.start();
        clock.start();
        lastTick = 0;
        form.PushButton4_Click();
        const qint64 elapsed = clock.nsecsElapsed();
        timer.stop();
        longestGap = std::max(longestGap, elapsed - lastTick);
        rows = form.ListView1->rows().count();
        if (best < 0 || elapsed < best)
            best = elapsed;
    }
    if (platform.messages != 0) {
        std::fprintf(stderr, "message: %s\n", qPrintable(platform.lastMessage));
        return 1;
    }

    std::printf("rows %d\n", rows);
    std::printf("best_ms %lld\n", static_cast<long long>(best / 1000000));
    std::printf("ticks %d\n", ticks);
    std::printf("rounds %d\n", rounds);
    std::printf("longest_gap_ms %lld\n", static_cast<long long>(longestGap / 1000000));
    return 0;
}
