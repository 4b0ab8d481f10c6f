// "Start Converting" end to end, with the real converter in the window's program folder
// and ffmpeg as an independent reader of the movies it writes.

#include "EnvironmentGuard.h"
#include "ErrorTrap.h"
#include "FormFixture.h"
#include "LocaleGuard.h"
#include "Paths.h"
#include "ProgressBar.h"
#include "TestFiles.h"

#include <QAbstractEventDispatcher>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>


using namespace velmora;
using velmora::testing::FormFixture;

namespace {

const QString Label = QStringLiteral("in Velmora2021/08/31.Form1.PushButton5_Click ");

// A small image that differs from its neighbours in every pixel.
QImage picture(int seed)
{
    QImage image(12, 8, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((seed * 70 + x * 20) % 256, (seed * 40 + y * 30) % 256, (seed * 90 + 17) % 256));
    return image;
}

// The distinct pictures of a movie in order, as ffmpeg decodes it (a picture held for
// several frames counts once).
QList<QImage> moviePictures(const QString& movie)
{
    QTemporaryDir frames;
    const int code = QProcess::execute(QStringLiteral("ffmpeg"),
                                       {"-nostdin", "-v", "error", "-i", movie, "-f", "image2",
                                        frames.filePath("frame%03d.png")});
    if (code != 0)
        return {};
    QList<QImage> pictures;
    for (int i = 1;; ++i) {
        QImage frame(frames.filePath(QStringLiteral("frame%1.png").arg(i, 3, 10, QLatin1Char('0'))));
        if (frame.isNull())
            break;
        frame = frame.convertToFormat(QImage::Format_RGB32);
        if (pictures.isEmpty() || pictures.last() != frame)
            pictures << frame;
    }
    return pictures;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the window showed while a run went on, sampled every time the event loop turns
// (each processing of pending events, and each wait for more). A timer would not do: Qt
// runs a timer that has fired at idle priority, so the events of a short converter run
// (its end, repaints) can keep it from firing at all while that converter runs.
struct Watch {
    struct Seen {
        QString text;
        int value;
        MousePointer pointer;
        bool operator==(const Seen& other) const
        {
            return text == other.text && value == other.value && pointer == other.pointer;
        }
    };
    QList<Seen> seen;
    QList<QMetaObject::Connection> turns;
    explicit Watch(Form1& form)
    {
        const auto sample = [this, &form] {
            const Seen now{form.ProgressBar1->text(), form.ProgressBar1->value(), form.mousePointer()};
            if (seen.isEmpty() || !(seen.last() == now))
                seen << now;
        };
        QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
        turns << QObject::connect(loop, &QAbstractEventDispatcher::awake, sample)
              << QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, sample);
    }
    ~Watch()
    {
        for (const QMetaObject::Connection& turn : std::as_const(turns))
            QObject::disconnect(turn);
    }
    QStringList texts() const
    {
        QStringList list;
        for (const Seen& s : seen)
            if (list.isEmpty() || list.last() != s.text)
                list << s.text;
        return list;
    }
    bool showed(const QString& text, int value, MousePointer pointer = MousePointer::Hourglass) const
    {
        return seen.contains(Seen{text, value, pointer});
    }
};

struct ConvertFixture : FormFixture {
    QString pictures = temp.filePath(QStringLiteral("pictures"));
    QString output = temp.filePath(QStringLiteral("out"));

    // The converter in the program folder: the real one, or none; a slow one runs the real
    // one after a pause, long enough to act while it runs. A recording one notes, under
    // report/, its arguments, what the temporary folder holds while it runs and the list it
    // reads on its standard input, and runs the real one on that list; a
    // sleeping one sleeps for a minute instead of converting many to one or a file named
    // "slow...", and converts the others.
    enum class Converter { Real, Missing, Slow, Recording, Sleeping };
    QString report = temp.filePath(QStringLiteral("report"));

    void writeScript(const QString& tool, const QByteArray& body)
    {
        QFile script(tool);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n" + body);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    Form1& start(Converter converter = Converter::Real)
    {
        QDir().mkpath(pictures);
        QDir().mkpath(output);
        const QString tool = programPath(QStringLiteral("png2swf"));
        if (converter == Converter::Real)
            QFile::link(QStringLiteral(PNG2SWF_PATH), tool);
        if (converter == Converter::Slow) {
            QFile script(tool);
            script.open(QIODevice::WriteOnly);
            script.write("#!/bin/sh\nsleep 0.4\nexec '" PNG2SWF_PATH "' \"$@\"\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        if (converter == Converter::Recording) {
            QDir().mkpath(report);
            writeScript(tool, "r='" + QFile::encodeName(report) + "'\nprintf '%s\\n' \"$@\" >\"$r/arguments\"\n"
                              "ls -A \"${TMPDIR:-/tmp}\" >\"$r/temporary\"\ncat >\"$r/list\"\n"
                              "exec '" PNG2SWF_PATH "' \"$@\" <\"$r/list\"\n");
        }
        if (converter == Converter::Sleeping) {
            writeScript(tool, "for a do case \"$a\" in --files-from|*/slow*) exec sleep 60;; esac; done\n"
                              "exec '" PNG2SWF_PATH "' \"$@\"\n");
        }
        Form1& window = load();
        window.Text1->setText(QStringLiteral("0.5"));
        window.Text2->setText(output);
        window.show();
        return window;
    }
    // Writes pictures under the given names and lists them; each is seeded with its row
    // number counted from 1.
    QStringList add(const QStringList& names, const QString& folder = QString())
    {
        const QString where = folder.isEmpty() ? pictures : folder;
        QDir().mkpath(where);
        QStringList paths;
        for (const QString& name : names) {
            const QString path = where + QLatin1Char('/') + name;
            picture(form->ListView1->rows().count() + int(paths.size()) + 1).save(path, "PNG");
            paths << path;
        }
        form->ListView1->rows().append(paths);
        return paths;
    }
    void mode(QRadioButton* convert, QRadioButton* location)
    {
        convert->setChecked(true);
        location->setChecked(true);
    }
    void click() { QTest::mouseClick(form->PushButton5, Qt::LeftButton); }

    void verifyIdle()
    {
        QCOMPARE(form->ProgressBar1->text(), QStringLiteral("Progress Bar"));
        QCOMPARE(form->ProgressBar1->preciseValue(), 0.0);
        QCOMPARE(form->mousePointer(), MousePointer::Default);
    }
    // "Done." for movies in `located`, some of which were given new names: those, one a line.
    static QString doneWithRenames(const QString& located, const QStringList& renamed)
    {
        return "Done.\r\rOutput SWF files are located in " + located
               + "\r\rSome images have the same name, so these movies were given new names:\r"
               + renamed.join(QLatin1Char('\r'));
    }
    void verifyResultMessage(const QString& text)
    {
        QCOMPARE(platform.messageTexts(), QStringList{text});
        QCOMPARE(platform.messages.first().title, form->applicationTitle());
        QCOMPARE(platform.messages.first().buttons, MessageButtons::Ok);
        QCOMPARE(platform.messages.first().icon, MessageIcon::None);
    }
};

} // namespace

class TestFormConvert : public QObject {
    Q_OBJECT
private slots:
    void manyToOneMakesOneMovie_data()
    {
        QTest::addColumn<QString>("folderEnd");
        QTest::newRow("folder") << QString();
        QTest::newRow("folder with a trailing /") << QStringLiteral("/");
    }
    void manyToOneMakesOneMovie()
    {
        QFETCH(QString, folderEnd);
        ConvertFixture fixture;
        Form1& form = fixture.start();
        fixture.mode(form.Option1, form.Option3);
        form.Text2->setText(fixture.output + folderEnd);
        const QStringList inputs = fixture.add({"a.png", "b.png", "c.png"});
        Watch watch(form);
        fixture.click();

        const QString movie = fixture.output + QStringLiteral("/output.swf");
        fixture.verifyResultMessage(QStringLiteral("Done.\r\rSWF file created: ") + movie);
        const QList<QImage> pictures = moviePictures(movie);
        QCOMPARE(pictures.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(pictures[i], picture(i + 1));
        // The bar names each entry as it is gathered, then the last one during the run.
        QVERIFY(watch.showed("Processing: c.png", 100));
        QCOMPARE(watch.texts().filter("Processing:").last(), QStringLiteral("Processing: c.png"));
        fixture.verifyIdle();

        // The run is over: the button works again.
        fixture.click();
        QCOMPARE(fixture.platform.messages.size(), 2);
    }

    void manyToOneBesideTheFirstEntry()
    {
        ConvertFixture fixture;
        Form1& form = fixture.start();
        fixture.mode(form.Option1, form.Option4);
        form.Text2->setText(fixture.temp.filePath("no such folder"));
        fixture.add({"one.png"}, fixture.temp.filePath("first"));
        fixture.add({"two.png"}, fixture.temp.filePath("second"));
        fixture.click();
        const QString movie = fixture.temp.filePath("first/output.swf");
        fixture.verifyResultMessage(QStringLiteral("Done.\r\rSWF file created: ") + movie);
        QCOMPARE(moviePictures(movie), QList<QImage>({picture(1), picture(2)}));
        QVERIFY(!QFile::exists(fixture.temp.filePath("second/output.swf")));
    }

    // One movie per entry, whatever the file names hold.
    void oneToOneMakesAMoviePerEntry_data()
    {
        QTest::addColumn<bool>("besideTheInputs");
        QTest::newRow("Option3: in Text2's folder") << false;
        QTest::newRow("Option4: beside each input") << true;
    }
    void oneToOneMakesAMoviePerEntry()
    {
        QFETCH(bool, besideTheInputs);
        ConvertFixture fixture;
        Form1& form = fixture.start();
        fixture.mode(form.Option2, besideTheInputs ? form.Option4 : form.Option3);
        if (besideTheInputs)
            form.Text2->setText(QStringLiteral("not a folder"));
        else
            form.Text2->setText(fixture.output + QStringLiteral("/"));
        const QStringList names = {"plain.png", "with space.png", "quote\"d.png", "$HOME.png",
                                   QString::fromUtf8("Ærø ünï 日本.png"), "-o.png", "Photo.Final.png"};
        const QStringList inputs = fixture.add(names);
        Watch watch(form);
        fixture.click();

        const QString folder = besideTheInputs ? fixture.pictures + QStringLiteral("/") : form.Text2->text();
        fixture.verifyResultMessage(QStringLiteral("Done.\r\rOutput SWF files are located in ") + folder);
        for (int i = 0; i < names.size(); ++i) {
            const QString movie = (besideTheInputs ? fixture.pictures : fixture.output) + QLatin1Char('/')
                                  + RemoveExtension(names[i]) + QStringLiteral(".swf");
            const QList<QImage> pictures = moviePictures(movie);
            QVERIFY2(pictures.size() == 1, qPrintable(movie));
            QCOMPARE(pictures.first(), picture(i + 1));
        }
        // Each entry is shown with its share of the list while it is converted.
        QVERIFY(watch.showed("Processing: plain.png", 14));
        QVERIFY(watch.showed(QString::fromUtf8("Processing: Ærø ünï 日本.png"), 71));
        QVERIFY(watch.showed("Processing: Photo.Final.png", 100));
        fixture.verifyIdle();
    }

    void nothingToDo_data()
    {
        QTest::addColumn<bool>("emptyList");
        QTest::addColumn<bool>("manyToOne");
        QTest::addColumn<QString>("message");
        const QString none = QStringLiteral("No files added.");
        const QString folder = QStringLiteral("Folder does not exist. Please select another folder.");
        QTest::newRow("empty list, many to one") << true << true << none;
        QTest::newRow("empty list, one to one") << true << false << none;
        QTest::newRow("missing folder, many to one") << false << true << folder;
        QTest::newRow("missing folder, one to one") << false << false << folder;
    }
    void nothingToDo()
    {
        QFETCH(bool, emptyList);
        QFETCH(bool, manyToOne);
        QFETCH(QString, message);
        ConvertFixture fixture;
        Form1& form = fixture.start();
        fixture.mode(manyToOne ? form.Option1 : form.Option2, form.Option3);
        if (!emptyList) {
            fixture.add({"a.png"});
            form.Text2->setText(fixture.temp.filePath("missing"));
        }
        QStringList barTexts;
        fixture.platform.onMessage = [&](const velmora::testing::ShownMessage&) {
            barTexts << form.ProgressBar1->text();
            QCOMPARE(form.ProgressBar1->preciseValue(), 0.0);
        };
        fixture.click();
        fixture.verifyResultMessage(message);
        QCOMPARE(barTexts, QStringList{"Progress Bar"});
        fixture.verifyIdle();
        QCOMPARE(QDir(fixture.output).entryList(QDir::Files), QStringList());
        fixture.click();
        QCOMPARE(fixture.platform.messageTexts(), QStringList({message, message}));
    }

    // In a locale with "," as its decimal separator, "0,5" and "0.5" are both half a second.
    void delayInACommaLocale_data()
    {
        QTest::addColumn<QString>("delay");
        QTest::addColumn<QString>("frameRate"); // as ffprobe gives it
        QTest::newRow("0,5") << "0,5" << "2/1";
        QTest::newRow("0.5") << "0.5" << "2/1";
        QTest::newRow("0,25") << "0,25" << "4/1";
    }
    void delayInACommaLocale()
    {
        QFETCH(QString, delay);
        QFETCH(QString, frameRate);
        const testing::LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
        ConvertFixture fixture;
        Form1& form = fixture.start();
        fixture.mode(form.Option1, form.Option3);
        form.Text1->setText(delay);
        fixture.add({"a.png", "b.png"});
        fixture.click();
        const QString movie = fixture.output + QStringLiteral("/output.swf");
        fixture.verifyResultMessage(QStringLiteral("Done.\r\rSWF file created: ") + movie);
        QProcess probe;
        probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                "stream=r_frame_rate", "-of", "csv=p=0", movie});
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), frameRate);
    }

    // One to one beside the input: a dot in a folder name is no extension.
    void oneToOneKeepsDotsInFolderNames()
    {
        ConvertFixture fixture;
        Form1& form = fixture.start();
        fixture.mode(form.Option2, form.Option4);
        const QString folder = fixture.temp.filePath("my.pics");
        fixture.add({"photo"}, folder);
        fixture.click();
        fixture.verifyResultMessage(QStringLiteral("Done.\r\rOutput SWF files are located in ") + folder + "/");
        QCOMPARE(moviePictures(folder + "/photo.swf").size(), 1);
        QVERIFY(!QFile::exists(fixture.temp.filePath("my.swf")));
    }

    // A first start on a home without a desktop folder: the default output folder is the
    // home, and the first conversion goes there.
    void firstConversionOnAHomeWithoutADesktop()
    {
        FormFixture fixture;
        const QString home = fixture.temp.filePath(QString::fromUtf8("h\u00f6me"));
        QVERIFY(QDir().mkpath(home + "/Documents"));
        testing::EnvironmentGuard environment;
        environment.useHome(home);
        QVERIFY(QFile::link(QStringLiteral(PNG2SWF_PATH), fixture.programPath("png2swf")));
        Form1& form = fixture.load();
        QCOMPARE(form.Text2->text(), home + "/");
        const QString input = fixture.temp.filePath("a.png");
        QVERIFY(picture(1).save(input, "PNG"));
        form.ListView1->rows().append(input);
        QTest::mouseClick(form.PushButton5, Qt::LeftButton);
        QCOMPARE(fixture.platform.messageTexts(), QStringList{"Done.\r\rSWF file created: " + home + "/output.swf"});
        QCOMPARE(moviePictures(home + "/output.swf"), QList<QImage>{picture(1)});
    }

    // A delay that reads as 0 leaves no rate: the failure is reported at line 142, and
    // the run ends as failed.
    void delayZero_data()
    {
        QTest::addColumn<QString>("delay");
        QTest::newRow("0") << QStringLiteral("0");
        QTest::newRow("empty") << QString();
        QTest::newRow("not a number") << QStringLiteral("abc");
    }
    void delayZero()
    {
        QFETCH(QString, delay);
        ConvertFixture fixture;
        Form1& form = fixture.start();
        fixture.mode(form.Option1, form.Option3);
        form.Text1->setText(delay);
        fixture.add({"a.png"});
        fixture.click();
        QCOMPARE(fixture.platform.messageTexts(),
                 QStringList({errorReportText("Division by zero", Label, 142), "Conversion failed."}));
        QCOMPARE(fixture.platform.messages.first().title, QLatin1String(ErrorReportTitle));
        QVERIFY(!QFile::exists(fixture.output + "/output.swf"));
        fixture.verifyIdle();
    }

    // A file that is not a PNG: the failure names it and gives the converter's reason; a
    // movie left from an earlier run does not make the failure a success.
    void aFileThatIsNotAPng_data()
    {
        QTest::addColumn<bool>("manyToOne");
        QTest::newRow("many to one") << true;
        QTest::newRow("one to one") << false;
    }
    void aFileThatIsNotAPng()
    {
        QFETCH(bool, manyToOne);
        ConvertFixture fixture;
        Form1& form = fixture.start();
        fixture.mode(manyToOne ? form.Option1 : form.Option2, form.Option3);
        fixture.add({"a.png"});
        const QString bogus = fixture.pictures + QStringLiteral("/bogus.png");
        QFile file(bogus);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is text\n");
        file.close();
        form.ListView1->rows().append(bogus);
        fixture.add({"c.png"});
        const QString stale = fixture.output + (manyToOne ? "/output.swf" : "/bogus.swf");
        QFile old(stale);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();

        fixture.click();
        QCOMPARE(fixture.platform.messages.size(), 1);
        const QString text = fixture.platform.messages.first().text;
        const QString named = manyToOne ? QString() : QStringLiteral("bogus.png\r\r");
        QVERIFY2(text.startsWith(QStringLiteral("Conversion failed.\r\r") + named + QStringLiteral("png2swf: ")),
                 qPrintable(text));
        QVERIFY2(text.contains(bogus), qPrintable(text));
        QVERIFY(!text.contains(QLatin1Char('\n')));
        if (!manyToOne) {
            QVERIFY(QFile::exists(fixture.output + "/a.swf"));
            QVERIFY(QFile::exists(fixture.output + "/c.swf"));
        }
        fixture.verifyIdle();
    }

    void failedFilesAreNamedUpToTen()
    {
        ConvertFixture fixture;
        Form1& form = fixture.start();
        fixture.mode(form.Option2, form.Option3);
        QStringList bogus;
        for (int i = 1; i <= 12; ++i)
            bogus << fixture.temp.filePath(QStringLiteral("missing/%1.png").arg(i));
        form.ListView1->rows().append(bogus);
        fixture.click();
        const QStringList lines = fixture.platform.messages.value(0).text.split(QLatin1Char('\r'));
        QCOMPARE(lines.mid(0, 14), QStringList({"Conversion failed.", "", "1.png", "2.png", "3.png", "4.png", "5.png",
                                                "6.png", "7.png", "8.png", "9.png", "10.png", "and 2 more files", ""}));
        QVERIFY(lines.value(14).startsWith(QStringLiteral("png2swf: ")));
    }

    // Of several failures with different reasons, the first one's reason is shown.
    void firstReasonIsShown_data()
    {
        QTest::addColumn<bool>("missingFirst");
        QTest::newRow("missing file, then not a PNG") << true;
        QTest::newRow("not a PNG, then missing file") << false;
    }
    void firstReasonIsShown()
    {
        QFETCH(bool, missingFirst);
        ConvertFixture fixture;
        Form1& form = fixture.start();
        fixture.mode(form.Option2, form.Option3);
        const QString missing = fixture.pictures + QStringLiteral("/gone.png");
        const QString text = testing::writeFile(fixture.pictures + QStringLiteral("/text.png"), "this is text\n");
        const QStringList failing = missingFirst ? QStringList{missing, text} : QStringList{text, missing};
        form.ListView1->rows().append(failing[0]);
        fixture.add({"good.png"});
        form.ListView1->rows().append(failing[1]);
        fixture.click();
        const QStringList lines = fixture.platform.messages.value(0).text.split(QLatin1Char('\r'));
        QCOMPARE(lines.mid(0, 5), QStringList({"Conversion failed.", "", GetFileName(failing[0]),
                                               GetFileName(failing[1]), ""}));
        QCOMPARE(lines.size(), 6);
        QVERIFY2(lines[5].startsWith(QStringLiteral("png2swf: ") + failing[0] + QStringLiteral(": ")),
                 qPrintable(lines[5]));
    }

    // Ten failed files are all named; from eleven on, the rest are counted.
    void failedFilesNamedAndCounted_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<QString>("afterTheNames");
        QTest::newRow("10") << 10 << QString();
        QTest::newRow("11") << 11 << QStringLiteral("and 1 more file");
    }
    void failedFilesNamedAndCounted()
    {
        QFETCH(int, failures);
        QFETCH(QString, afterTheNames);
        ConvertFixture fixture;
        Form1& form = fixture.start();
        fixture.mode(form.Option2, form.Option3);
        QStringList expected{"Conversion failed.", ""};
        for (int i = 1; i <= failures; ++i) {
            form.ListView1->rows().append(fixture.temp.filePath(QStringLiteral("missing/%1.png").arg(i)));
            if (i <= 10)
                expected << QStringLiteral("%1.png").arg(i);
        }
        if (!afterTheNames.isEmpty())
            expected << afterTheNames;
        expected << "";
        fixture.click();
        const QStringList lines = fixture.platform.messages.value(0).text.split(QLatin1Char('\r'));
        QCOMPARE(lines.mid(0, expected.size()), expected);
        QCOMPARE(lines.size(), expected.size() + 1);
        QVERIFY2(lines.last().startsWith(QStringLiteral("png2swf: ") + fixture.temp.filePath("missing/1.png: ")),
                 qPrintable(lines.last()));
    }

    // Success is exit 0 and an output this run wrote. A movie of the same name left from
    // an earlier run does not count: a converter that says 0 but writes nothing fails, and
    // the old movie stays as it was. One written over, by a new file or in place, counts.
    void outputLeftFromAnEarlierRun_data()
    {
        QTest::addColumn<bool>("manyToOne");
        QTest::addColumn<QByteArray>("converter"); // a script, or empty for the real one
        QTest::addColumn<QString>("message");      // %1: the output folder
        QTest::addColumn<bool>("replaced");
        const QByteArray nothing = "exit 0\n";
        QTest::newRow("exits 0, writes nothing, many to one")
            << true << nothing << "Conversion failed." << false;
        QTest::newRow("exits 0, writes nothing, one to one")
            << false << nothing << "Conversion failed.\r\ra.png" << false;
        QTest::newRow("replaced by the converter, many to one")
            << true << QByteArray() << "Done.\r\rSWF file created: %1/output.swf" << true;
        // Same size, same file; the pause puts the write on a later clock tick.
        QTest::newRow("written in place, one to one")
            << false << QByteArray("sleep 0.05\nprintf 'a later movie!!!' > \"$2\"\n")
            << "Done.\r\rOutput SWF files are located in %1" << true;
    }
    void outputLeftFromAnEarlierRun()
    {
        QFETCH(bool, manyToOne);
        QFETCH(QByteArray, converter);
        QFETCH(QString, message);
        QFETCH(bool, replaced);
        ConvertFixture fixture;
        Form1& form = fixture.start(converter.isEmpty() ? ConvertFixture::Converter::Real
                                                        : ConvertFixture::Converter::Missing);
        if (!converter.isEmpty())
            testing::writeProgram(fixture.programPath("png2swf"), converter);
        fixture.mode(manyToOne ? form.Option1 : form.Option2, form.Option3);
        fixture.add({"a.png"});
        const QByteArray earlier = "an earlier movie";
        const QString movie = testing::writeFile(fixture.output + (manyToOne ? "/output.swf" : "/a.swf"), earlier);
        fixture.click();
        fixture.verifyResultMessage(message.replace("%1", fixture.output));
        QFile left(movie);
        QVERIFY(left.open(QIODevice::ReadOnly));
        QCOMPARE(left.readAll() != earlier, replaced);
        fixture.verifyIdle();
    }

    void aMissingConverter_data()
    {
        QTest::addColumn<bool>("manyToOne");
        QTest::newRow("many to one") << true;
        QTest::newRow("one to one") << false;
    }
    void aMissingConverter()
    {
        QFETCH(bool, manyToOne);
        ConvertFixture fixture;
        Form1& form = fixture.start(ConvertFixture::Converter::Missing);
        fixture.mode(manyToOne ? form.Option1 : form.Option2, form.Option3);
        fixture.add({"a.png"});
        fixture.click();
        const QString named = manyToOne ? QString() : QStringLiteral("a.png\r\r");
        fixture.verifyResultMessage(QStringLiteral("Conversion failed.\r\r") + named + QStringLiteral("Cannot start ")
                                    + fixture.programPath("png2swf") + QStringLiteral(": File not found"));
        fixture.verifyIdle();
    }

    // While the converter runs: a second click does nothing, removal is refused, a row
    // added now is not converted and lowers the share of the entries still to come.
    void duringARun()
    {
        ConvertFixture fixture;
        Form1& form = fixture.start(ConvertFixture::Converter::Slow);
        fixture.mode(form.Option2, form.Option3);
        fixture.add({"a.png", "b.png"});
        const QString late = fixture.pictures + QStringLiteral("/late.png");
        picture(9).save(late, "PNG");
        form.ListView1->selectRow(0);
        int messagesDuringTheRun = -1;
        QTimer::singleShot(150, [&] {
            QCOMPARE(form.mousePointer(), MousePointer::Hourglass);
            fixture.click();
            QTest::keyClick(form.ListView1, Qt::Key_Delete);
            QTest::mouseClick(form.PushButton6, Qt::LeftButton);
            form.ListView1->rows().append(late);
            messagesDuringTheRun = int(fixture.platform.messages.size());
        });
        Watch watch(form);
        fixture.click();
        QCOMPARE(messagesDuringTheRun, 0);
        fixture.verifyResultMessage(QStringLiteral("Done.\r\rOutput SWF files are located in ") + fixture.output);
        QCOMPARE(fixture.rows(), QStringList({fixture.pictures + "/a.png", fixture.pictures + "/b.png", late}));
        QCOMPARE(QDir(fixture.output).entryList(QDir::Files), QStringList({"a.swf", "b.swf"}));
        QVERIFY(watch.showed("Processing: a.png", 50));
        QVERIFY(watch.showed("Processing: b.png", 67));
        fixture.verifyIdle();
    }

    // A run and an "Add All PNG File(s) In Folder" walk that overlap share the hourglass:
    // a tree added during a run keeps it after the run has ended, until the tree is in.
    // Start Converting during a tree's walk converts nothing of the half list: it says
    // that files are still being added, and the tree keeps its hourglass.
    void aRunAndATreeShareTheHourglass_data()
    {
        QTest::addColumn<bool>("treeDuringRun");
        QTest::newRow("a tree added during a run") << true;
        QTest::newRow("Start Converting during a tree's walk") << false;
    }
    void aRunAndATreeShareTheHourglass()
    {
        QFETCH(bool, treeDuringRun);
        ConvertFixture fixture;
        Form1& form = fixture.start(treeDuringRun ? ConvertFixture::Converter::Slow : ConvertFixture::Converter::Real);
        fixture.mode(form.Option2, form.Option3);
        const QString tree = fixture.temp.filePath("tree");
        fixture.add({"a.png"});
        const QStringList treeFiles = {testing::writeFile(tree + "/t1.png"), testing::writeFile(tree + "/sub/t2.png")};
        const auto addTree = [&] {
            fixture.platform.inputAnswers.enqueue(QStringLiteral("png"));
            fixture.platform.folderAnswers.enqueue(tree);
            QTest::mouseClick(form.PushButton4, Qt::LeftButton);
        };
        MousePointer afterTheFirstEnded = MousePointer::Default;
        bool inner = false;
        if (treeDuringRun) {
            QTimer::singleShot(150, [&] {
                inner = true;
                addTree();
                afterTheFirstEnded = form.mousePointer();
            });
            fixture.click();
        } else {
            // Once the tree's first folder is listed, the run starts and ends within the walk.
            QMetaObject::Connection first = connect(&form.ListView1->rows(), &FileListModel::rowsInserted, this, [&] {
                disconnect(first);
                QTimer::singleShot(0, this, [&] {
                    inner = true;
                    fixture.click();
                    afterTheFirstEnded = form.mousePointer();
                });
            });
            addTree();
        }
        QVERIFY(inner);
        QCOMPARE(afterTheFirstEnded, MousePointer::Hourglass);
        QCOMPARE(fixture.rows(), QStringList({fixture.pictures + "/a.png"}) + treeFiles);
        if (treeDuringRun) {
            QCOMPARE(QDir(fixture.output).entryList(QDir::Files), QStringList{"a.swf"});
        } else {
            fixture.verifyResultMessage(QStringLiteral("Files are still being added to the list.\r\r"
                                                       "Please press Start Converting again when they are all listed."));
            QCOMPARE(QDir(fixture.output).entryList(QDir::Files), QStringList());
        }
        fixture.verifyIdle();
    }

    // A run converts the rows, in the order, that the list showed when Start Converting was
    // pressed, whatever happens to the list meanwhile: rows dragged to other places (which
    // the hourglass does not refuse), or removed by a handler that ended the hourglass early.
    // (Before, a drag made a.swf, "a (2).swf" and c.swf, and removed rows were skipped.)
    void theListHoldsStillForARun_data()
    {
        QTest::addColumn<bool>("drag");
        QTest::newRow("row 1 dragged to row 3") << true;
        QTest::newRow("rows 2 and 3 removed") << false;
    }
    void theListHoldsStillForARun()
    {
        QFETCH(bool, drag);
        ConvertFixture fixture;
        Form1& form = fixture.start(ConvertFixture::Converter::Slow);
        fixture.mode(form.Option2, form.Option3);
        const QStringList inputs = fixture.add({"a.png", "b.png", "c.png"});
        bool changed = false;
        QTimer::singleShot(150, [&] {
            QCOMPARE(form.ProgressBar1->text(), QStringLiteral("Processing: a.png"));
            changed = true;
            if (drag) {
                QWidget* rowArea = form.ListView1->viewport();
                const auto centre = [&](int row) {
                    return form.ListView1->visualRect(form.ListView1->rows().index(row, 0)).center();
                };
                QTest::mousePress(rowArea, Qt::LeftButton, Qt::NoModifier, centre(0));
                QMouseEvent move(QEvent::MouseMove, centre(2), rowArea->mapToGlobal(centre(2)), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(rowArea, &move);
                QTest::mouseRelease(rowArea, Qt::LeftButton, Qt::NoModifier, centre(2));
                QCOMPARE(fixture.rows(), QStringList({inputs[1], inputs[2], inputs[0]}));
            } else {
                form.setMousePointer(MousePointer::Default);
                form.ListView1->rows().remove(2);
                form.ListView1->rows().remove(1);
            }
        });
        fixture.click();
        QVERIFY(changed);
        fixture.verifyResultMessage(QStringLiteral("Done.\r\rOutput SWF files are located in ") + fixture.output);
        QCOMPARE(QDir(fixture.output).entryList(QDir::Files), QStringList({"a.swf", "b.swf", "c.swf"}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(moviePictures(fixture.output + "/" + "abc"[i] + ".swf"), QList<QImage>{picture(i + 1)});
        fixture.verifyIdle();
    }

    // One to one: no movie of a run replaces another of the same run, and a renamed movie
    // never replaces a file that was there. The first movie of a name replaces a file of that
    // name as always; a later one takes the first "x (N).swf" that is not on disk and that no
    // other image of the run will take (d3's "x (2).png" keeps "x (2).swf"), and "Done." says
    // why they have other names. A second run leaves the first run's movies alone.
    void sameNamesOneToOne_data()
    {
        QTest::addColumn<bool>("throughALink");
        QTest::newRow("same folder by name") << false;
        QTest::newRow("same folder through a link") << true;
    }
    void sameNamesOneToOne()
    {
        QFETCH(bool, throughALink);
        ConvertFixture fixture;
        Form1& form = fixture.start();
        QString folder = fixture.output; // where the same-named movies go
        QString named = fixture.output;  // how later entries name that folder
        if (throughALink) {
            // Option4 puts each movie beside its input; link/ is pictures/ by another name.
            fixture.mode(form.Option2, form.Option4);
            folder = fixture.pictures;
            named = fixture.temp.filePath("link");
            QVERIFY(QFile::link(fixture.pictures, named));
            fixture.add({"x.png"});
            fixture.add({"x.PNG", "x (2).png", "x.Png"}, named);
        } else {
            fixture.mode(form.Option2, form.Option3);
            fixture.add({"x.png"}, fixture.temp.filePath("d1"));
            fixture.add({"x.png"}, fixture.temp.filePath("d2"));
            fixture.add({"x (2).png"}, fixture.temp.filePath("d3"));
            fixture.add({"x.png"}, fixture.temp.filePath("d4"));
        }
        fixture.add({"y.png"}, fixture.temp.filePath("d5"));
        const QByteArray earlier = "the user's own";
        testing::writeFile(folder + "/x.swf", earlier);
        const QString users = testing::writeFile(folder + "/x (3).swf", earlier);
        const QString located = throughALink ? fixture.temp.filePath("d5/") : fixture.output;

        fixture.click();
        fixture.verifyResultMessage(ConvertFixture::doneWithRenames(located, {named + "/x (4).swf", named + "/x (5).swf"}));
        QCOMPARE(moviePictures(folder + "/x.swf"), QList<QImage>{picture(1)});
        QCOMPARE(moviePictures(folder + "/x (4).swf"), QList<QImage>{picture(2)});
        QCOMPARE(moviePictures(folder + "/x (2).swf"), QList<QImage>{picture(3)});
        QCOMPARE(moviePictures(folder + "/x (5).swf"), QList<QImage>{picture(4)});
        QCOMPARE(readAll(users), earlier);
        fixture.verifyIdle();

        // Again: x.swf and x (2).swf are replaced as first movies of their names; the
        // renamed ones go past every file now there.
        fixture.platform.messages.clear();
        fixture.click();
        fixture.verifyResultMessage(ConvertFixture::doneWithRenames(located, {named + "/x (6).swf", named + "/x (7).swf"}));
        QCOMPARE(moviePictures(folder + "/x (4).swf"), QList<QImage>{picture(2)});
        QCOMPARE(moviePictures(folder + "/x (7).swf"), QList<QImage>{picture(4)});
        QCOMPARE(readAll(users), earlier);
    }

    // A renamed movie whose name would pass NAME_MAX (255 bytes) has its stem shortened by
    // whole characters, never inside a UTF-8 sequence, and is written.
    void renamedNamesFitNameMax_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("renamedStem");
        QTest::newRow("one byte each") << QString(251, QLatin1Char('a')) << QString(247, QLatin1Char('a'));
        // 2 bytes each: 251 bytes cannot end a name, 246 can.
        QTest::newRow("two bytes each") << QString(125, QChar(0xE9)) + QStringLiteral("b")
                                        << QString(123, QChar(0xE9));
        // 4 bytes each (a surrogate pair in the text).
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("four bytes each") << QStringLiteral("ab") + face.repeated(62) << QStringLiteral("ab") + face.repeated(61);
    }
    void renamedNamesFitNameMax()
    {
        QFETCH(QString, stem);
        QFETCH(QString, renamedStem);
        ConvertFixture fixture;
        Form1& form = fixture.start();
        fixture.mode(form.Option2, form.Option3);
        fixture.add({stem + ".png"}, fixture.temp.filePath("d1"));
        fixture.add({stem + ".png"}, fixture.temp.filePath("d2"));
        fixture.click();
        const QString renamed = fixture.output + "/" + renamedStem + " (2).swf";
        QVERIFY(QFile::encodeName(renamedStem + " (2).swf").size() <= 255);
        fixture.verifyResultMessage(ConvertFixture::doneWithRenames(fixture.output, {renamed}));
        QCOMPARE(moviePictures(fixture.output + "/" + stem + ".swf"), QList<QImage>{picture(1)});
        QCOMPARE(moviePictures(renamed), QList<QImage>{picture(2)});
    }

    void renamedMoviesAreNamedUpToTen()
    {
        ConvertFixture fixture;
        Form1& form = fixture.start();
        fixture.mode(form.Option2, form.Option3);
        for (int i = 1; i <= 13; ++i)
            fixture.add({"x.png"}, fixture.temp.filePath(QStringLiteral("d%1").arg(i)));
        fixture.click();
        QStringList renamed;
        for (int k = 2; k <= 11; ++k)
            renamed << fixture.output + QStringLiteral("/x (%1).swf").arg(k);
        renamed << QStringLiteral("and 2 more");
        fixture.verifyResultMessage(ConvertFixture::doneWithRenames(fixture.output, renamed));
        QCOMPARE(QDir(fixture.output).entryList(QDir::Files).size(), 13);
        QCOMPARE(moviePictures(fixture.output + "/x (13).swf"), QList<QImage>{picture(13)});
    }

    // Many to one hands png2swf its inputs on its standard input: NUL-separated, the names'
    // bytes unchanged. The list has no name in the temporary folder, not even while png2swf
    // runs, so nothing is left there whatever ends the window (a crash, SIGKILL).
    void manyToOneHandsTheListOnStandardInput_data()
    {
        QTest::addColumn<bool>("withABadFile");
        QTest::newRow("converts") << false;
        QTest::newRow("fails") << true;
    }
    void manyToOneHandsTheListOnStandardInput()
    {
        QFETCH(bool, withABadFile);
        ConvertFixture fixture;
        const QString temporary = fixture.temp.filePath("tmp");
        QVERIFY(QDir().mkpath(temporary));
        testing::EnvironmentGuard environment;
        environment.set("TMPDIR", QFile::encodeName(temporary));
        Form1& form = fixture.start(ConvertFixture::Converter::Recording);
        fixture.mode(form.Option1, form.Option3);
        QStringList inputs = fixture.add({"two\nlines.png", "quote\"d 'both'.png", "-o.png", "-r2.png", "--.png",
                                          QString::fromUtf8("Фото 日本 é.png"), "tab\t.png"});
        if (withABadFile) {
            inputs << fixture.pictures + "/missing.png";
            form.ListView1->rows().append(inputs.last());
        }
        fixture.click();

        QByteArray expectedList;
        for (const QString& input : inputs)
            expectedList += QFile::encodeName(input) + '\0';
        QCOMPARE(readAll(fixture.report + "/list"), expectedList);
        QCOMPARE(readAll(fixture.report + "/arguments"),
                 "-r\n2\n-o\n" + QFile::encodeName(fixture.output) + "/output.swf\n--files-from\n-\n-0\n");
        QCOMPARE(readAll(fixture.report + "/temporary"), QByteArray());
        QCOMPARE(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        const QString movie = fixture.output + "/output.swf";
        if (withABadFile) {
            QCOMPARE(fixture.platform.messages.size(), 1);
            QVERIFY(fixture.platform.messages.first().text.startsWith("Conversion failed.\r\rpng2swf: "));
            QVERIFY(!QFile::exists(movie));
        } else {
            fixture.verifyResultMessage(QStringLiteral("Done.\r\rSWF file created: ") + movie);
            QList<QImage> expected;
            for (int i = 1; i <= inputs.size(); ++i)
                expected << picture(i);
            QCOMPARE(moviePictures(movie), expected);
        }
        fixture.verifyIdle();
    }

    // Gathering a long list still shows the entries on the bar and lets the window handle
    // its events while it goes (the watch only sees what an event pump lets it see).
    void gatheringALongListShowsProgress()
    {
        ConvertFixture fixture;
        Form1& form = fixture.start(ConvertFixture::Converter::Missing);
        fixture.mode(form.Option1, form.Option3);
        QStringList many;
        for (int i = 0; i < 20000; ++i)
            many << fixture.pictures + QStringLiteral("/%1.png").arg(i);
        form.ListView1->rows().append(many);
        Watch watch(form);
        fixture.click();
        // The pointer becomes the hourglass after the first pump.
        QVERIFY(watch.showed("Processing: 0.png", 0, MousePointer::Default));
        QVERIFY(watch.showed("Processing: 19999.png", 100));
        QCOMPARE(fixture.platform.messages.size(), 1);
        QVERIFY(fixture.platform.messages.first().text.startsWith("Conversion failed.\r\rCannot start "));
        fixture.verifyIdle();
    }

    // More images than a movie holds: png2swf refuses at once and says why.
    void moreImagesThanAMovieHolds()
    {
        ConvertFixture fixture;
        Form1& form = fixture.start();
        fixture.mode(form.Option1, form.Option3);
        QStringList many;
        for (int i = 0; i < 65536; ++i)
            many << fixture.pictures + QStringLiteral("/%1.png").arg(i);
        form.ListView1->rows().append(many);
        Watch watch(form);
        fixture.click();
        fixture.verifyResultMessage(QStringLiteral("Conversion failed.\r\rpng2swf: ") + fixture.output
                                    + QStringLiteral("/output.swf: too many images (a movie holds at most 65535 frames)"));
        QVERIFY(watch.showed("Processing: 65535.png", 100));
        fixture.verifyIdle();
    }

    // Escape during a run asks "Stop converting?"; Yes stops the converter and the run, No
    // lets it go on. Without a run Escape does nothing.
    void escapeStopsARun_data()
    {
        QTest::addColumn<bool>("manyToOne");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("result");
        QTest::newRow("many to one, Yes") << true << true << QStringLiteral("Conversion stopped.");
        QTest::newRow("one to one, Yes") << false << true
                                         << QStringLiteral("Conversion stopped.\r\rMovies finished: 1 of 3");
        QTest::newRow("one to one, No") << false << false << QStringLiteral("Done.\r\rOutput SWF files are located in ");
    }
    void escapeStopsARun()
    {
        QFETCH(bool, manyToOne);
        QFETCH(bool, yes);
        QFETCH(QString, result);
        ConvertFixture fixture;
        Form1& form = fixture.start(yes ? ConvertFixture::Converter::Sleeping : ConvertFixture::Converter::Slow);
        fixture.mode(manyToOne ? form.Option1 : form.Option2, form.Option3);
        fixture.add({"a.png", "slow.png", "c.png"});
        QTest::keyClick(&form, Qt::Key_Escape);
        QCOMPARE(fixture.platform.messages.size(), 0);

        fixture.platform.messageAnswers << (yes ? MessageAnswer::Yes : MessageAnswer::No);
        // Escape while the converter of the second entry (the only one, many to one) runs.
        fixture.platform.onMessage = [&](const velmora::testing::ShownMessage& shown) {
            if (shown.buttons == MessageButtons::YesNo) {
                QCOMPARE(form.mousePointer(), MousePointer::Hourglass);
                QCOMPARE(form.ProgressBar1->text(), manyToOne ? QStringLiteral("Processing: c.png")
                                                              : QStringLiteral("Processing: slow.png"));
            }
        };
        QTimer escape;
        escape.setInterval(50);
        QObject::connect(&escape, &QTimer::timeout, [&] {
            if (form.ProgressBar1->text() == (manyToOne ? "Processing: c.png" : "Processing: slow.png")) {
                escape.stop();
                QTest::keyClick(form.ListView1, Qt::Key_Escape);
            }
        });
        escape.start();
        fixture.click();

        QCOMPARE(fixture.platform.messages.size(), 2);
        const velmora::testing::ShownMessage question = fixture.platform.messages.first();
        QCOMPARE(question.text, QStringLiteral("Stop converting?"));
        QCOMPARE(question.title, form.applicationTitle());
        QCOMPARE(question.buttons, MessageButtons::YesNo);
        QCOMPARE(fixture.platform.messages.last().text, yes ? result : result + fixture.output);
        QCOMPARE(fixture.platform.messages.last().buttons, MessageButtons::Ok);
        if (!manyToOne)
            QCOMPARE(QDir(fixture.output).entryList(QDir::Files),
                     yes ? QStringList{"a.swf"} : QStringList({"a.swf", "c.swf", "slow.swf"}));
        else
            QVERIFY(!QFile::exists(fixture.output + "/output.swf"));
        fixture.verifyIdle();

        // The run is over: Escape asks nothing.
        QTest::keyClick(form.ListView1, Qt::Key_Escape);
        QCOMPARE(fixture.platform.messages.size(), 2);
    }
};

QTEST_MAIN(TestFormConvert)
#include "test_form_convert.moc"
