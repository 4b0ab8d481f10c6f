// Driver for bench/add_all.sh.
//   bench_add_all DIR ROUNDS
// Fills the list of an offscreen main window with "Add All PNG File(s) In Folder" on DIR
// (extension "png"), ROUNDS times, each time into an empty list. Prints the number of rows,
// the best fill time, and how the window's events flowed during the fills: a 10 ms timer's
// ticks and the longest stretch without one.

#include "Form1.h"
#include "FileListView.h"
#include "Platform.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Answers the input box with "png" and the folder browser with the tree; shows nothing.
class BenchPlatform final : public velmora::Platform {
public:
    explicit BenchPlatform(QString folder) : folder_(std::move(folder)) {}
    int messages = 0;

    velmora::MessageAnswer messageBox(QWidget*, const QString& text, const QString&,
                                      velmora::MessageButtons, velmora::MessageIcon) override
    {
        ++messages;
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return velmora::MessageAnswer::Ok;
    }
    QString inputBox(QWidget*, const QString&, const QString&, const QString&) override
    {
        return QStringLiteral("png");
    }
    QStringList openFileNames(QWidget*, const QString&, const QString&) override { return {}; }
    QString browseForFolder(QWidget*, const QString&, const QString&) override { return folder_; }
    void openUrl(const QString&) override {}
    void openFolder(const QString&) override {}
    int secondsSinceMidnight() override { return 0; }
    void seedRandom(unsigned) override {}
    double randomFraction() override { return 0.5; }

private:
    QString folder_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_add_all DIR ROUNDS\n");
        return 2;
    }
    const int rounds = std::max(1, args[2].toInt());

    QTemporaryDir temp;
    velmora::SettingsStore settings(temp.filePath(QStringLiteral("Quillmoor.ini")));
    BenchPlatform platform(args[1]);
    velmora::Form1 form(platform, settings, temp.path());
    form.Form_Load();
    form.show();
    QCoreApplication::processEvents();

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
    if (platform.messages != 0)
        return 1;

    std::printf("rows %d\n", rows);
    std::printf("best_ms %lld\n", static_cast<long long>(best / 1000000));
    std::printf("ticks %d\n", ticks);
    std::printf("rounds %d\n", rounds);
    std::printf("longest_gap_ms %lld\n", static_cast<long long>(longestGap / 1000000));
    return 0;
}
