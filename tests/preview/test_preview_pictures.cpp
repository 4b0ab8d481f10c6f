// The pictures the preview and the hover tooltip draw: where png2swf places an image on the
// stage, transparency over white, thumbnails and their line, the tooltip on a resting pointer.

#include "FileListView.h"
#include "FrameDecoder.h"
#include "PngHeader.h"
#include "PreviewImages.h"
#include "RowThumbnailTips.h"
#include "Thumbnails.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

using namespace velmora;
using velmora::testing::writePng;

class TestPreviewPictures : public QObject {
    Q_OBJECT
private slots:
    void placesImagesAsTheConverterDoes_data()
    {
        QTest::addColumn<QSize>("stage");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("same size") << QSize(8, 6) << QSize(8, 6) << QPoint(0, 0);
        QTest::newRow("even margins") << QSize(8, 6) << QSize(4, 2) << QPoint(2, 2);
        // An odd margin leaves the extra pixel right and below: (7 - 4) / 2 = 1.
        QTest::newRow("odd margins") << QSize(7, 5) << QSize(4, 2) << QPoint(1, 1);
        QTest::newRow("only narrower") << QSize(9, 3) << QSize(2, 3) << QPoint(3, 0);
    }
    void placesImagesAsTheConverterDoes()
    {
        QFETCH(QSize, stage);
        QFETCH(QSize, image);
        QFETCH(QPoint, at);
        QCOMPARE(StagePlacement(stage, image), at);
    }

    void drawsTransparencyOverWhiteAtItsPlace()
    {
        QTemporaryDir dir;
        // Half-transparent black: over white it is mid grey.
        const QString path = writePng(dir.path(), QStringLiteral("half.png"), 2, 2, QColor(0, 0, 0, 128));
        const PreviewFrame frame = DrawPreviewFrame(path, QSize(6, 4), 1.0);
        QVERIFY(frame.problem.isEmpty());
        QCOMPARE(frame.at, QPoint(2, 1));
        QCOMPARE(frame.image.size(), QSize(2, 2));
        const QColor pixel = frame.image.pixelColor(0, 0);
        QVERIFY2(qAbs(pixel.red() - 127) <= 1 && pixel.red() == pixel.blue(), qPrintable(pixel.name()));
        QCOMPARE(pixel.alpha(), 255);

        // Shown at half size, place and size are halved.
        const PreviewFrame half = DrawPreviewFrame(writePng(dir.path(), QStringLiteral("big.png"), 4, 4, Qt::red),
                                                   QSize(8, 4), 0.5);
        QCOMPARE(half.at, QPoint(1, 0));
        QCOMPARE(half.image.size(), QSize(2, 2));
    }

    // Opaque images are kept as they are, others drawn over white: one clear pixel anywhere
    // in a row (in the 8-pixel blocks or the rest after them) makes the difference.
    void oneClearPixelIsWhite_data()
    {
        QTest::addColumn<int>("x");
        QTest::newRow("none") << -1;
        QTest::newRow("in a block") << 3;
        QTest::newRow("last of the blocks") << 7;
        QTest::newRow("in the rest") << 10;
    }
    void oneClearPixelIsWhite()
    {
        QFETCH(int, x);
        QTemporaryDir dir;
        QImage image(11, 2, QImage::Format_ARGB32);
        image.fill(Qt::red);
        if (x >= 0)
            image.setPixelColor(x, 1, QColor(0, 0, 255, 0));
        const QString path = dir.filePath(QStringLiteral("one.png"));
        QVERIFY(image.save(path, "png"));
        const PreviewFrame frame = DrawPreviewFrame(path, QSize(11, 2), 1.0);
        QCOMPARE(frame.image.pixelColor(0, 0), QColor(Qt::red));
        if (x >= 0)
            QCOMPARE(frame.image.pixelColor(x, 1), QColor(Qt::white));
        QCOMPARE(frame.image.pixelColor(x >= 0 ? (x + 1) % 11 : 5, 1), QColor(Qt::red));
    }

    void filesThatCannotBeShownSaySo_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("File not found");
        QTest::newRow("text") << QByteArray("hello, this is not a picture at all") << QStringLiteral("Not a PNG image");
        QTest::newRow("short") << QByteArray("\x89PNG\r\n\x1a\n", 8) << QStringLiteral("Not a PNG image");
    }
    void filesThatCannotBeShownSaySo()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.png"));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QCOMPARE(DrawPreviewFrame(path, QSize(4, 4), 1.0).problem, problem);
        const Thumbnail thumbnail = MakeThumbnail(path);
        QVERIFY(thumbnail.picture.isNull());
        QCOMPARE(thumbnail.line, problem);
    }

    void thumbnailsAreSmallWithOneLineAboutTheFile()
    {
        QTemporaryDir dir;
        const QString wide = writePng(dir.path(), QStringLiteral("wide.png"), 1024, 512, QColor(0, 0, 255, 0));
        const Thumbnail thumbnail = MakeThumbnail(wide);
        QCOMPARE(thumbnail.picture.size(), QSize(256, 128));
        const QString size = QLocale().formattedDataSize(QFileInfo(wide).size(), 1, QLocale::DataSizeTraditionalFormat);
        QCOMPARE(thumbnail.line, QStringLiteral("1024 x 512, RGBA 8-bit, ") + size);
        // Fully transparent: the checkerboard shows, light and dark.
        QCOMPARE(thumbnail.picture.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(thumbnail.picture.pixelColor(8, 0), QColor(0xCC, 0xCC, 0xCC));

        const Thumbnail small = MakeThumbnail(writePng(dir.path(), QStringLiteral("small.png"), 30, 20, Qt::red));
        QCOMPARE(small.picture.size(), QSize(30, 20));
    }

    // Pictures are made away from the caller, kept up to the cache's size, and made again
    // after they were dropped; frames are kept only while they are asked for.
    void cachesAreBounded()
    {
        QTemporaryDir dir;
        const QStringList paths{writePng(dir.path(), QStringLiteral("a.png"), 3, 3, Qt::red),
                                writePng(dir.path(), QStringLiteral("b.png"), 3, 3, Qt::green),
                                writePng(dir.path(), QStringLiteral("c.png"), 3, 3, Qt::blue)};
        ThumbnailCache thumbnails(2);
        QSignalSpy made(&thumbnails, &ThumbnailCache::ready);
        for (const QString& path : paths) {
            QVERIFY(!thumbnails.find(path));
            QTRY_VERIFY(thumbnails.find(path).has_value());
        }
        QCOMPARE(made.size(), 3);
        QVERIFY(thumbnails.find(paths[2]).has_value());
        QVERIFY(!thumbnails.find(paths[0])); // the oldest was dropped
        QTRY_COMPARE(made.size(), 4);

        FrameDecoder frames(2);
        frames.setStage(QSize(3, 3), 1.0);
        frames.keep(paths);
        QTRY_VERIFY(frames.find(paths[0]) && frames.find(paths[1]) && frames.find(paths[2]));
        frames.keep({paths[1]});
        QVERIFY(!frames.find(paths[0]));
        QVERIFY(frames.find(paths[1]));
        QVERIFY(!frames.find(paths[2]));
        // Another stage: every frame is drawn again.
        frames.setStage(QSize(5, 5), 1.0);
        QVERIFY(!frames.find(paths[1]));
        QTRY_VERIFY(frames.find(paths[1]));
        QCOMPARE(frames.find(paths[1])->at, QPoint(1, 1));
    }

    void colourTypesAreNamed_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("text");
        QTest::newRow("grey") << 0 << 16 << QStringLiteral("greyscale 16-bit");
        QTest::newRow("rgb") << 2 << 8 << QStringLiteral("RGB 8-bit");
        QTest::newRow("indexed") << 3 << 4 << QStringLiteral("indexed 4-bit");
        QTest::newRow("grey alpha") << 4 << 8 << QStringLiteral("greyscale + alpha 8-bit");
        QTest::newRow("rgba") << 6 << 16 << QStringLiteral("RGBA 16-bit");
    }
    void colourTypesAreNamed()
    {
        QFETCH(int, type);
        QFETCH(int, depth);
        QFETCH(QString, text);
        png2swf::PngHeader header;
        header.colour_type = std::uint8_t(type);
        header.bit_depth = std::uint8_t(depth);
        QCOMPARE(ColourText(header), text);
    }

    void aRestingPointerShowsTheRowsPictureAndNeverTheHint()
    {
        QTemporaryDir dir;
        FileListView list;
        list.rows().addColumn(QStringLiteral("PNG File(s)"));
        list.rows().append(writePng(dir.path(), QStringLiteral("a.png"), 40, 30, Qt::green));
        list.rows().append(dir.filePath(QStringLiteral("gone.png")));
        list.setToolTip(QStringLiteral("the list's hint"));
        list.resize(300, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        auto* tips = new RowThumbnailTips(&list);

        const auto rest = [&](int row) {
            const QPoint at = list.visualRect(list.rows().index(row, 0)).center();
            QMouseEvent move(QEvent::MouseMove, at, list.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(list.viewport(), &move);
            return at;
        };
        QElapsedTimer resting;
        resting.start();
        const QPoint at = rest(0);
        // Not before the pointer has rested (a busy machine only makes the wait longer).
        QVERIFY(!tips->tip()->isVisible());
        QTRY_VERIFY(tips->tip()->isVisible());
        QVERIFY(resting.elapsed() >= RowThumbnailTips::RestMs);
        QCOMPARE(tips->picture()->pixmap().size(), QSize(40, 30));
        QVERIFY(tips->line()->text().startsWith(QStringLiteral("40 x 30, RGBA 8-bit, ")));
        // The toolkit's tooltip over a row is taken by the picture.
        const auto toolkitTip = [&](const QPoint& point) {
            QHelpEvent help(QEvent::ToolTip, point, list.viewport()->mapToGlobal(point));
            QCoreApplication::sendEvent(list.viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(toolkitTip(at), QString());
        // Below the rows, the list's own hint.
        QCOMPARE(toolkitTip(QPoint(5, list.viewport()->height() - 5)), QStringLiteral("the list's hint"));
        QToolTip::hideText();

        rest(1);
        QVERIFY(!tips->tip()->isVisible());
        QTRY_VERIFY(tips->tip()->isVisible());
        QCOMPARE(tips->line()->text(), QStringLiteral("File not found"));
        QVERIFY(!tips->picture()->isVisible());

        // A row removed under the pointer ends the tip.
        list.rows().remove(1);
        QVERIFY(!tips->tip()->isVisible());
    }
};

QTEST_MAIN(TestPreviewPictures)
#include "test_preview_pictures.moc"
