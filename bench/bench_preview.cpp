// The animation preview keeping time: plays a folder of PNG frames once through at a given
// delay in an offscreen window, its stage at 1:1, and prints how late each frame was painted
// and the process's peak memory.
//   bench_preview make FOLDER COUNT WIDTH HEIGHT   writes COUNT frames (frame0000.png, ...)
//   bench_preview play FOLDER DELAY_SECONDS         plays them; prints "key value" lines

#include "FileListView.h"
#include "FrameDecoder.h"
#include "PreviewStage.h"
#include "PreviewWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace velmora;

namespace {

// A frame of a cartoon-like animation: a gradient sky, a sun that moves, hills, the frame's number.
QImage frameImage(int index, int count, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(1, QColor(200, 220, 255));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = double(index) / count;
    const int r = size.height() / 8;
    painter.setBrush(QColor(255, 210, 40));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(int(t * size.width()), size.height() / 3), r, r);
    painter.setBrush(QColor(60, 150, 60));
    painter.drawEllipse(QRect(-size.width() / 4, size.height() * 2 / 3, size.width(), size.height()));
    painter.setBrush(QColor(40, 120, 50));
    painter.drawEllipse(QRect(size.width() / 3, size.height() * 3 / 4, size.width(), size.height()));
    painter.setPen(Qt::black);
    QFont font;
    font.setPixelSize(std::max(10, size.height() / 12));
    painter.setFont(font);
    painter.drawText(image.rect().adjusted(10, 10, -10, -10), Qt::AlignLeft | Qt::AlignTop, QString::number(index));
    return image;
}

int make(const QString& folder, int count, const QSize& size)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QImageWriter writer(folder + QStringLiteral("/frame%1.png").arg(i, 4, 10, QLatin1Char('0')), "png");
        writer.setQuality(50); // zlib level 4: about as small as the default, written faster
        if (!writer.write(frameImage(i, count, size))) {
            std::fprintf(stderr, "bench_preview: %s\n", qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}

// CPU time of the calling thread, in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

int play(const QString& folder, double delay)
{
    FileListView list;
    list.rows().addColumn(QStringLiteral("PNG File(s)"));
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        list.rows().append(folder + QLatin1Char('/') + name);
    const long beforeKb = peakResidentKb();
    // What one frame costs a worker: decoding and drawing it, in CPU time (the machine's
    // other load does not count), over the first frames.
    const int sample = std::min<int>(20, int(names.size()));
    const double sampleStart = threadCpuMs();
    for (int i = 0; i < sample; ++i)
        DrawPreviewFrame(list.rows().text(i), QImageReader(list.rows().text(i)).size(), 1.0);
    const double frameCpuMs = (threadCpuMs() - sampleStart) / std::max(1, sample);

    std::vector<double> lateMs;
    // Opening reads every row's PNG header on the window's thread, for the stage's size.
    QElapsedTimer opening;
    opening.start();
    PreviewWindow window(list, delay, 0);
    const double openMs = double(opening.nsecsElapsed()) / 1e6;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.framePainted = [&](qint64 due, qint64 painted) {
        lateMs.push_back(double(painted - due) / 1e6);
        if (lateMs.size() == size_t(names.size()) + 1) // once round, and the first again
            QCoreApplication::quit();
    };
    // The stage at 1:1 however small the offscreen screen is.
    window.stage()->setMinimumSize(window.stage()->stageSize());
    window.show();
    QTimer::singleShot(int(delay * 1000 * double(names.size() + 10)) + 30'000, qApp, [] { QCoreApplication::exit(2); });
    const double windowStart = threadCpuMs();
    const int result = QCoreApplication::exec();
    const double guiCpuMs = threadCpuMs() - windowStart;
    // A machine too busy to play them all in the time allowed still gets its figures.
    std::printf("frames %zu\n", lateMs.size());
    std::printf("finished %s\n", result == 0 ? "yes" : "no (out of time)");
    std::printf("scale %.3f\n", window.stage()->scale());
    if (lateMs.size() > 1) {
        // The first frame is shown when it is ready; the schedule starts there.
        std::vector<double> late(lateMs.begin() + 1, lateMs.end());
        std::sort(late.begin(), late.end());
        std::printf("late_min_ms %.2f\n", late.front());
        std::printf("late_median_ms %.2f\n", late[late.size() / 2]);
        std::printf("late_p99_ms %.2f\n", late[std::min(late.size() - 1, late.size() * 99 / 100)]);
        std::printf("late_max_ms %.2f\n", late.back());
        std::printf("late_over_10ms %ld\n", long(std::count_if(late.begin(), late.end(), [](double ms) { return ms > 10; })));
    }
    std::printf("frame_cpu_ms %.2f\n", frameCpuMs);
    std::printf("window_cpu_ms %.2f\n", guiCpuMs / double(std::max<size_t>(1, lateMs.size())));
    std::printf("open_ms %.1f\n", openMs);
    std::printf("rss_before_mb %.1f\n", double(beforeKb) / 1024);
    std::printf("peak_rss_mb %.1f\n", double(peakResidentKb()) / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args[1] == QLatin1String("make"))
        return make(args[2], args[3].toInt(), QSize(args[4].toInt(), args[5].toInt()));
    if (args.size() == 4 && args[1] == QLatin1String("play"))
        return play(args[2], args[3].toDouble());
    std::fprintf(stderr, "usage: bench_preview make FOLDER COUNT WIDTH HEIGHT | play FOLDER DELAY\n");
    return 2;
}
