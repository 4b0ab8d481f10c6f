// Driver for bench/input_latency.sh: how long a key press waits to be handled while a
// converter runs.
//   bench_input_latency SLEEP_PROGRAM SECONDS EVENTS
// A second thread delivers EVENTS key presses to a shown line edit at irregular moments
// while SLEEP_PROGRAM SECONDS runs, once under RunAndWait (ours) and once under a wait that
// pumps the events and then sleeps until the next 100 ms poll (the peer: the polling wait
// as first built, which wakes early only for the child's end). Prints the median and the
// 90th percentile of the delay from delivery to handling for each.

#include "ProgressBar.h"
#include "RunAndWait.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Key presses in flight: the moment each was delivered, and the delays of those handled.
class LatencyProbe final : public QObject {
public:
    std::mutex mutex;
    std::deque<Clock::time_point> delivered;
    std::vector<double> delaysMs;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> lock(mutex);
        if (!delivered.empty()) {
            delaysMs.push_back(std::chrono::duration<double, std::milli>(now - delivered.front()).count());
            delivered.pop_front();
        }
        return false;
    }
};

// Delivers count key presses to target, one every 20 to 60 ms, from another thread. The
// events are made here, on the thread that owns the input devices.
std::thread deliverKeys(QWidget* target, LatencyProbe& probe, int count)
{
    std::vector<QKeyEvent*> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    return std::thread([target, &probe, count, keys] {
        std::mt19937 draw(7);
        std::uniform_int_distribution<int> pause(20, 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (int i = 0; i < count; ++i) {
            {
                std::lock_guard<std::mutex> lock(probe.mutex);
                probe.delivered.push_back(Clock::now());
            }
            QCoreApplication::postEvent(target, keys[std::size_t(i)]);
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(draw)));
        }
    });
}

// The peer: query the child, pump the events, sleep up to 100 ms (waking early only when
// the child ends), pump again.
void pollingWait(const QString& program, const QString& seconds)
{
    const std::string path = QFile::encodeName(program).toStdString();
    const std::string argument = seconds.toStdString();
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
        return;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    int status = 0;
    for (;;) {
        const bool ended = ::waitpid(pid, &status, WNOHANG) == pid;
        QCoreApplication::processEvents();
        pollfd wake{pidfd, POLLIN, 0};
        ::poll(&wake, 1, 100);
        QCoreApplication::processEvents();
        if (ended)
            break;
    }
    ::close(pidfd);
}

struct Summary {
    double median = 0;
    double p90 = 0;
    std::size_t count = 0;
};

Summary summarise(std::vector<double> delays)
{
    Summary summary;
    summary.count = delays.size();
    if (delays.empty())
        return summary;
    std::sort(delays.begin(), delays.end());
    summary.median = delays[delays.size() / 2];
    summary.p90 = delays[std::min(delays.size() - 1, delays.size() * 9 / 10)];
    return summary;
}

template <class Wait>
Summary measure(QLineEdit& edit, int events, Wait&& wait)
{
    LatencyProbe probe;
    edit.installEventFilter(&probe);
    std::thread keys = deliverKeys(&edit, probe, events);
    wait();
    keys.join();
    QCoreApplication::processEvents();
    edit.removeEventFilter(&probe);
    return summarise(probe.delaysMs);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: bench_input_latency SLEEP_PROGRAM SECONDS EVENTS\n");
        return 2;
    }
    const QString sleeper = args[1];
    const QString seconds = args[2];
    const int events = args[3].toInt();

    QLineEdit edit;
    velmora::ProgressBar bar;
    edit.show();
    bar.show();
    QCoreApplication::processEvents();

    const Summary ours = measure(edit, events, [&] {
        velmora::RunAndWait(sleeper, {seconds}, velmora::HiddenWindow, &bar, QStringLiteral("Processing: a.png"),
                            100, 1);
    });
    const Summary peer = measure(edit, events, [&] { pollingWait(sleeper, seconds); });

    std::printf("ours_count %zu\nours_median_ms %.2f\nours_p90_ms %.2f\n", ours.count, ours.median, ours.p90);
    std::printf("peer_count %zu\npeer_median_ms %.2f\npeer_p90_ms %.2f\n", peer.count, peer.median, peer.p90);
    return ours.count == std::size_t(events) && peer.count == std::size_t(events) ? 0 : 1;
}
