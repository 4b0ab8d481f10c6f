// Driver for bench/gather.sh and bench/many_to_one.sh: many-to-one "Start Converting" in
// an offscreen main window.
//   bench_many_to_one make DIR COUNT               writes COUNT small PNG files into DIR: half
//                                                  of them (at most 30,000) different pictures,
//                                                  the rest copies of them in turn, each a file
//                                                  of its own (a movie holds at most 32,767
//                                                  different pictures; png2swf finds copies by
//                                                  their bytes)
//   bench_many_to_one gather ROWS PEER_ROWS        times gathering ROWS list entries
//   bench_many_to_one run PNG2SWF LIST OUT DELAY   lists the NUL-separated LIST, converts
//
// "gather" runs the click with a converter that does nothing (the run then reports a
// failure, which is not timed separately) and, as the peer, the per-entry loop as first
// built (value, "Processing: " text, event pump and pointer for every entry) on PEER_ROWS
// entries of the same window. "run" times the click up to the result message. Both print
// "key value" lines.

#include "FileListView.h"
#include "Paths.h"
#include "ProgressBar.h"

#include "BenchWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using velmora::bench::BenchWindow;

namespace {

// A shown window whose program folder holds the given converter, set to many to one.
struct Window : BenchWindow {
    Window(const QString& converter, const QString& output, const QString& delay) : BenchWindow(converter)
    {
        form->Option1->setChecked(true);
        form->Option3->setChecked(true);
        form->Text1->setText(delay);
        form->Text2->setText(output);
        QCoreApplication::processEvents();
    }
};

int make(const QString& folder, int count)
{
    QDir().mkpath(folder);
    const int DifferentPictures = std::max(1, std::min(30000, count / 2));
    const auto name = [&](int i) { return QStringLiteral("%1/picture%2.png").arg(folder).arg(i, 6, 10, QLatin1Char('0')); };
    for (int i = 0; i < count; ++i) {
        if (i >= DifferentPictures) {
            if (!QFile::copy(name(i % DifferentPictures), name(i)))
                return 1;
            continue;
        }
        QImage image(16, 12, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((i * 7 + x * 16) % 256, (i / 256 + y * 20) % 256, i % 256));
        if (!image.save(name(i), "PNG"))
            return 1;
    }
    return 0;
}

int gather(int rows, int peerRows)
{
    QTemporaryDir output;
    Window window(QStringLiteral("/bin/true"), output.path(), QStringLiteral("0.01"));
    QStringList texts;
    for (int i = 0; i < rows; ++i)
        texts.append(QStringLiteral("/home/someone/Pictures/holiday %1/series %2/IMG_%3.png")
                         .arg(2000 + i % 25)
                         .arg(i / 1000)
                         .arg(i, 6, 10, QLatin1Char('0')));
    window.form->ListView1->rows().append(texts);
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    window.form->PushButton5_Click();
    const qint64 oursNs = clock.nsecsElapsed();

    // The peer: every entry shown and the events pumped for each.
    velmora::Form1& form = *window.form;
    QString gathered;
    clock.start();
    for (int i = 1; i <= peerRows; ++i) {
        const QString entry = form.ListView1->rows().text(i - 1);
        form.ProgressBar1->setValue(double(i) / rows * 100);
        form.ProgressBar1->setText(QStringLiteral("Processing: ") + velmora::GetFileName(entry));
        QCoreApplication::processEvents();
        form.setMousePointer(velmora::MousePointer::Hourglass);
        gathered += QLatin1Char('"') + entry + QStringLiteral("\" ");
    }
    const qint64 peerNs = clock.nsecsElapsed();
    form.setMousePointer(velmora::MousePointer::Default);

    std::printf("rows %d\nours_ms %.1f\n", rows, double(oursNs) / 1e6);
    std::printf("peer_rows %d\npeer_us_per_row %.2f\n", peerRows, double(peerNs) / 1e3 / peerRows);
    std::printf("message %s\n", qPrintable(window.platform.lastMessage.left(40).replace(QLatin1Char('\r'), QLatin1Char(' '))));
    return 0;
}

int run(const QString& converter, const QString& listPath, const QString& output, const QString& delay)
{
    QFile list(listPath);
    if (!list.open(QIODevice::ReadOnly))
        return 1;
    QStringList texts;
    for (const QByteArray& path : list.readAll().split('\0'))
        if (!path.isEmpty())
            texts << QFile::decodeName(path);
    Window window(converter, output, delay);
    window.form->ListView1->rows().append(texts);
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    window.form->PushButton5_Click();
    const qint64 ns = clock.nsecsElapsed();
    std::printf("rows %d\nours_ms %.1f\n", int(texts.size()), double(ns) / 1e6);
    std::printf("message %s\n", qPrintable(window.platform.lastMessage.replace(QLatin1Char('\r'), QLatin1Char(' '))));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("make"))
        return make(args[2], args[3].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("gather"))
        return gather(args[2].toInt(), args[3].toInt());
    if (args.size() == 6 && args[1] == QLatin1String("run"))
        return run(args[2], args[3], args[4], args[5]);
    std::fprintf(stderr, "usage: bench_many_to_one make DIR COUNT | gather ROWS PEER_ROWS"
                         " | run PNG2SWF LIST OUT DELAY\n");
    return 2;
}
