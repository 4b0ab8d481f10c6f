// Driver for bench/convert_run.sh.
//   bench_convert_run make DIR COUNT         writes COUNT small PNG files into DIR
//   bench_convert_run run PNG2SWF DIR OUT ROUNDS
// "run" lists every PNG of DIR in an offscreen main window whose program folder holds
// PNG2SWF, chooses one to one into OUT and presses "Start Converting" ROUNDS times.
// Prints the number of rows, the number of movies written, the result message and the
// best run time.

#include "FileListView.h"

#include "BenchWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>

using velmora::bench::BenchPlatform;
using velmora::bench::BenchWindow;

namespace {

int make(const QString& folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QImage image(32, 24, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((i * 7 + x * 8) % 256, (i * 3 + y * 10) % 256, i % 256));
        if (!image.save(QStringLiteral("%1/picture%2.png").arg(folder).arg(i, 4, 10, QLatin1Char('0')), "PNG"))
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("make"))
        return make(args[2], args[3].toInt());
    if (args.size() != 6 || args[1] != QLatin1String("run")) {
        std::fprintf(stderr, "usage: bench_convert_run make DIR COUNT | run PNG2SWF DIR OUT ROUNDS\n");
        return 2;
    }
    const QString input = args[3];
    const QString output = args[4];
    const int rounds = std::max(1, args[5].toInt());

    BenchWindow window(args[2]);
    if (!window.ready)
        return 1;
    velmora::Form1& form = *window.form;
    const BenchPlatform& platform = window.platform;
    form.Option2->setChecked(true);
    form.Option3->setChecked(true);
    form.Text2->setText(output);
    QStringList files;
    for (const QString& name : QDir(input).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
        files << input + QLatin1Char('/') + name;
    form.ListView1->rows().append(files);
    QCoreApplication::processEvents();

    qint64 best = -1;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        form.PushButton5_Click();
        const qint64 elapsed = clock.elapsed();
        best = best < 0 ? elapsed : std::min(best, elapsed);
    }
    std::printf("rows %d\n", int(files.size()));
    std::printf("movies %d\n", int(QDir(output).entryList({QStringLiteral("*.swf")}, QDir::Files).size()));
    std::printf("message %s\n", qPrintable(QString(platform.lastMessage).replace(QLatin1Char('\r'), QLatin1Char(' '))));
    std::printf("best_ms %lld\n", best);
    return 0;
}
