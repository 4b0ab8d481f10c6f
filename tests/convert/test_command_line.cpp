// The converter's command: delay reading, rate texts, output paths, the rendered text and the
// argument vector, which is checked against png2swf's own option parser.

#include "CommandLine.h"
#include "InputListFile.h"
#include "LocaleGuard.h"

#include "options.h"
#include "timing.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

using namespace velmora;

namespace {

constexpr int NoFailure = 0;
constexpr int Overflow = 6;

const QString Tool = QStringLiteral("/opt/conv/png2swf");

// What png2swf makes of an argument vector.
png2swf::Options parseAsConverter(const QStringList& arguments)
{
    std::vector<std::string> args;
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());
    png2swf::Options options;
    try {
        if (png2swf::parse_command_line(args, options) != png2swf::Command::kConvert)
            qWarning("png2swf would not convert");
    } catch (const png2swf::UsageError& e) {
        qWarning("png2swf refused %s: %s", e.subject.c_str(), e.reason.c_str());
    }
    return options;
}

std::vector<std::string> toStd(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

bool sameToFifteenDigits(double a, double b)
{
    return std::fabs(a - b) <= 5e-15 * std::fabs(b);
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    // The delay text through to the rate in the command, in a "." and a "," locale.
    void rateText_data()
    {
        QTest::addColumn<QString>("delayText");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("rate");   // "" when the rate cannot be formed
        QTest::addColumn<int>("failure");    // the error number then

        struct Case {
            const char* delay;
            const char* rate; // with "." as decimal separator
            int failure;
        };
        const Case cases[] = {
            {"1", "1", NoFailure},
            {"2", "0.5", NoFailure},
            {"0.5", "2", NoFailure},
            {"0.25", "4", NoFailure},
            {"3", "0.333333333333333", NoFailure},
            {"0.3", "3.33333333333333", NoFailure},
            {"7", "0.142857142857143", NoFailure},
            {"1.5", "0.666666666666667", NoFailure},
            {"2 s", "0.5", NoFailure},
            {" 1 0", "0.1", NoFailure},
            {"&H10", "0.0625", NoFailure},
            {"-2", "-0.5", NoFailure},
            {"0.001", "1000", NoFailure},
            {"1e-14", "100000000000000", NoFailure},
            {"3e-15", "333333333333333", NoFailure},
            {"1e-15", "1E+15", NoFailure},
            {"1e-20", "1E+20", NoFailure},
            {"1e4", "0.0001", NoFailure},
            {"1e5", "1E-05", NoFailure},
            {"1e20", "1E-20", NoFailure},
            {"-3e20", "-3.33333333333333E-21", NoFailure},
            {"abc", "", error::DivisionByZero},
            {"0", "", error::DivisionByZero},
            {"-0", "", error::DivisionByZero},
            {"", "", error::DivisionByZero},
            {"1e-400", "", error::DivisionByZero}, // too small for a double: reads as 0
            {"1e-310", "", Overflow},              // 1 / delay is beyond a double
            {"1e400", "", Overflow},               // the delay itself is
        };
        const QLocale dot = QLocale::c();
        const QLocale comma(QLocale::German, QLocale::Germany);
        for (const Case& c : cases) {
            const QString rate = QString::fromUtf8(c.rate);
            QTest::addRow("\".\" locale, delay \"%s\"", c.delay) << QString::fromUtf8(c.delay) << dot << rate << c.failure;
            QTest::addRow("\",\" locale, delay \"%s\"", c.delay)
                << QString::fromUtf8(c.delay) << comma << QString(rate).replace('.', ',') << c.failure;
        }
        // "," is a decimal separator only where the locale says so; "." always is.
        QTest::newRow("\".\" locale, delay \"1,5\"") << "1,5" << dot << "1" << NoFailure;
        QTest::newRow("\",\" locale, delay \"1,5\"") << "1,5" << comma << "0,666666666666667" << NoFailure;
        QTest::newRow("\",\" locale, delay \"0,5\"") << "0,5" << comma << "2" << NoFailure;
        QTest::newRow("\",\" locale, delay \"1,5,5\"") << "1,5,5" << comma << "0,666666666666667" << NoFailure;
    }
    void rateText()
    {
        QFETCH(QString, delayText);
        QFETCH(QLocale, locale);
        QFETCH(QString, rate);
        QFETCH(int, failure);

        InputList inputs;
        inputs.append(QStringLiteral("/pics/a.png"));
        if (failure != NoFailure) {
            try {
                ManyToOneCommand(Tool, delayText, inputs, QStringLiteral("/out/output.swf"), locale);
                QFAIL("a command was formed");
            } catch (const Failure& f) {
                QCOMPARE(f.number(), failure);
            }
            return;
        }
        QCOMPARE(RateText(ReadDelay(delayText, locale), locale), rate);
        const ConverterCommand command =
            ManyToOneCommand(Tool, delayText, inputs, QStringLiteral("/out/output.swf"), locale);
        QVERIFY(command.text.contains(QStringLiteral(" -r ") + rate + QStringLiteral(" \"")));
        QCOMPARE(command.arguments.mid(0, 2), (QStringList{QStringLiteral("-r"), rate}));

        // The text names the same number: to the locale and to the converter that reads it.
        const double expected = 1.0 / ReadDelay(delayText, locale);
        bool ok = false;
        QVERIFY(sameToFifteenDigits(locale.toDouble(rate, &ok), expected));
        QVERIFY(ok);
        const auto converterReads = png2swf::parse_number(rate.toStdString());
        QVERIFY(converterReads.has_value());
        QVERIFY(sameToFifteenDigits(*converterReads, expected));
    }

    // A separator png2swf cannot read ("٫" in Arabic and Persian locales) gives way to ".".
    void rateTextWithAnUnreadableSeparator()
    {
        const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
        QCOMPARE(arabic.decimalPoint(), QString(QChar(0x066B)));
        for (const double delay : {2.0, 3.0, 1e20}) {
            const QString rate = RateText(delay, arabic);
            QCOMPARE(rate, RateText(delay, QLocale::c()));
            const auto converterReads = png2swf::parse_number(rate.toStdString());
            QVERIFY(converterReads.has_value());
            QVERIFY(sameToFifteenDigits(*converterReads, 1.0 / delay));
        }
    }

    void readDelay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("delay");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("whole") << "2" << 2.0;
        QTest::newRow("plus sign") << "+2" << 2.0;
        QTest::newRow("minus sign") << "-2" << -2.0;
        QTest::newRow("two signs") << "+-2" << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("fraction only") << ".5" << 0.5;
        QTest::newRow("point at the end") << "5." << 5.0;
        QTest::newRow("point alone") << "." << 0.0;
        QTest::newRow("second point ends it") << "2.5.3" << 2.5;
        QTest::newRow("exponent") << "1.5e1" << 15.0;
        QTest::newRow("exponent, capital and sign") << "1.5E+1" << 15.0;
        QTest::newRow("negative exponent") << "25e-1" << 2.5;
        QTest::newRow("exponent without digits") << "2e" << 2.0;
        QTest::newRow("exponent sign without digits") << "2e-x" << 2.0;
        QTest::newRow("exponent after nothing") << "e5" << 0.0;
        QTest::newRow("blanks everywhere") << " - 1 . 5 e 1 " << -15.0;
        QTest::newRow("tab and line feed") << "\t1\n0" << 10.0;
        QTest::newRow("carriage return is no blank") << "\r2" << 0.0;
        QTest::newRow("no-break space is no blank") << QString::fromUtf8("1\u00a00") << 1.0;
        QTest::newRow("trailing word") << "2 s" << 2.0;
        QTest::newRow("trailing letters") << "1x2" << 1.0;
        QTest::newRow("comma ends it") << "1,5" << 1.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks only") << " \t\n" << 0.0;
        QTest::newRow("full-width digit") << QString::fromUtf8("\uff12") << 0.0;
        QTest::newRow("hex") << "&H10" << 16.0;
        QTest::newRow("hex, lower case") << "&hff" << 255.0;
        QTest::newRow("hex with blanks") << " & H 1 0" << 16.0;
        QTest::newRow("hex stops at a non-digit") << "&H1G" << 1.0;
        QTest::newRow("hex without digits") << "&H" << 0.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        QTest::newRow("octal stops at 8") << "&O18" << 1.0;
        QTest::newRow("ampersand alone") << "&" << 0.0;
        QTest::newRow("unknown base") << "&X10" << 0.0;
        QTest::newRow("many digits") << "0.1000000000000000000000000000001" << 0.1;
        QTest::newRow("overflowing exponent") << "1e400" << inf;
        QTest::newRow("negative overflow") << "-1e400" << -inf;
        QTest::newRow("underflowing exponent") << "1e-400" << 0.0;
    }
    void readDelay()
    {
        QFETCH(QString, text);
        QFETCH(double, delay);
        QCOMPARE(ReadDelay(text, QLocale::c()), delay);
    }

    // The default locale's separator and "." both read as the decimal separator; the rate is
    // written with the locale's.
    void readDelayTakesTheLocaleSeparatorAndThePoint()
    {
        const testing::LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(ReadDelay(QStringLiteral("0.5")), 0.5);
        QCOMPARE(ReadDelay(QStringLiteral("0,5")), 0.5);
        QCOMPARE(ReadDelay(QStringLiteral("1,5")), 1.5);
        QCOMPARE(RateText(0.5, QLocale()), QStringLiteral("2"));
        QCOMPARE(RateText(4, QLocale()), QStringLiteral("0,25"));
        const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
        QCOMPARE(ReadDelay(QStringLiteral("0") + arabic.decimalPoint() + QStringLiteral("5"), arabic), 0.5);
    }

    // The focus check and the run read a text the same way: whatever the check lets pass is
    // the number the run reads.
    void delayCheckAndRunAgree_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<double>("delay"); // what the run reads
        const QLocale dot = QLocale::c();
        const QLocale comma(QLocale::German, QLocale::Germany);
        QTest::newRow(", 0,5") << "0,5" << comma << true << 0.5;
        QTest::newRow(", 0.5") << "0.5" << comma << true << 0.5;
        QTest::newRow(", 1,5") << "1,5" << comma << true << 1.5;
        QTest::newRow(", blanks around") << " 2,5 " << comma << true << 2.5;
        QTest::newRow(", exponent") << "2,5e1" << comma << true << 25.0;
        QTest::newRow(", hex") << "&H10" << comma << true << 16.0;
        QTest::newRow(", octal") << "&O17" << comma << true << 15.0;
        QTest::newRow(", two separators") << "1.000,5" << comma << false << 1.0;
        QTest::newRow(", a point is a decimal separator too") << "1.000" << comma << true << 1.0;
        QTest::newRow(". 0.5") << "0.5" << dot << true << 0.5;
        QTest::newRow(". 0,5") << "0,5" << dot << false << 0.0;
        QTest::newRow(". minus") << "-2" << dot << true << -2.0;
        QTest::newRow(". 2 s") << "2 s" << dot << false << 2.0;
        QTest::newRow(". blank inside") << "1 0" << dot << false << 10.0;
        QTest::newRow(". exponent without digits") << "2e" << dot << false << 2.0;
        QTest::newRow(". hex without digits") << "&H" << dot << false << 0.0;
        QTest::newRow(". hex with a stray letter") << "&H1G" << dot << false << 1.0;
        QTest::newRow(". point alone") << "." << dot << false << 0.0;
        QTest::newRow(". empty") << "" << dot << false << 0.0;
        QTest::newRow(". blanks") << "  " << dot << false << 0.0;
        QTest::newRow(". abc") << "abc" << dot << false << 0.0;
        QTest::newRow(". full-width digit") << QString::fromUtf8("\uff12") << dot << false << 0.0;
    }
    void delayCheckAndRunAgree()
    {
        QFETCH(QString, text);
        QFETCH(QLocale, locale);
        QTEST(IsNumericDelay(text, locale), "numeric");
        QTEST(ReadDelay(text, locale), "delay");
    }

    void manyToOneExample()
    {
        const QString output = ManyToOneOutputPath(QStringLiteral("/out"), false, QStringLiteral("/pics/a.png"));
        InputList inputs;
        inputs.append(QStringLiteral("/pics/a.png"));
        inputs.append(QStringLiteral("/pics/b.png"));
        const ConverterCommand command =
            ManyToOneCommand(ToolPath(QStringLiteral("/opt/conv")), QStringLiteral("0.5"), inputs, output, QLocale::c());
        QCOMPARE(command.text,
                 QStringLiteral(R"("/opt/conv/png2swf" -r 2 "/pics/a.png" "/pics/b.png"  -o "/out/output.swf")"));
        QCOMPARE(command.program, Tool);
        QCOMPARE(command.arguments,
                 (QStringList{"-r", "2", "-o", "/out/output.swf", "--files-from", "-", "-0"}));
        QCOMPARE(inputs.nulSeparated, QByteArray("/pics/a.png\0/pics/b.png\0", 24));

        InputList one;
        one.append(QStringLiteral("/pics/a.png"));
        QCOMPARE(ManyToOneCommand(Tool, QStringLiteral("1"), one, output, QLocale::c()).text,
                 QStringLiteral(R"("/opt/conv/png2swf" -r 1 "/pics/a.png"  -o "/out/output.swf")"));
    }

    void oneToOneExample()
    {
        const QString entry = QStringLiteral("/pics/a.png");
        const QString output = OneToOneOutputPath(QStringLiteral("/out"), false, entry, OneToOneBaseName(entry));
        const ConverterCommand command = OneToOneCommand(ToolPath(QStringLiteral("/opt/conv")), entry, output);
        QCOMPARE(command.text, QStringLiteral(R"("/opt/conv/png2swf" "/pics/a.png" -o "/out/a.swf")"));
        QCOMPARE(command.program, Tool);
        QCOMPARE(command.arguments, (QStringList{"-o", "/out/a.swf", "--", "/pics/a.png"}));
    }

    void toolPathIsNotTidied()
    {
        QCOMPARE(ToolPath(QStringLiteral("/")), QStringLiteral("//png2swf"));
        QCOMPARE(ToolPath(QStringLiteral("/opt/my conv")), QStringLiteral("/opt/my conv/png2swf"));
    }

    void outputPaths_data()
    {
        QTest::addColumn<bool>("manyToOne");
        QTest::addColumn<QString>("text2");
        QTest::addColumn<bool>("option4");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("baseName"); // one to one only
        QTest::addColumn<QString>("output");

        QTest::newRow("many, folder") << true << "/out" << false << "/pics/a.png" << "" << "/out/output.swf";
        QTest::newRow("many, folder with /") << true << "/out/" << false << "/pics/a.png" << "" << "/out/output.swf";
        QTest::newRow("many, root") << true << "/" << false << "/pics/a.png" << "" << "/output.swf";
        QTest::newRow("many, leading //") << true << "//out" << false << "/pics/a.png" << "" << "/out/output.swf";
        QTest::newRow("many, first entry's folder") << true << "/out" << true << "/pics/a.png" << ""
                                                    << "/pics/output.swf";
        QTest::newRow("one, folder") << false << "/out" << false << "/pics/a.png" << "a" << "/out/a.swf";
        QTest::newRow("one, folder with /") << false << "/out/" << false << "/pics/a.png" << "a" << "/out/a.swf";
        QTest::newRow("one, dotted name") << false << "/out" << false << "/pics/Photo.Final.png" << "Photo.Final"
                                          << "/out/Photo.Final.swf";
        QTest::newRow("one, dotted name, bare") << false << "/out" << false << "Photo.Final.png" << "Photo.Final"
                                                << "/out/Photo.Final.swf";
        QTest::newRow("one, case kept") << false << "/out" << false << "/pics/Frame.PNG" << "Frame" << "/out/Frame.swf";
        // A "." in a folder name is no extension: only the file name loses one.
        QTest::newRow("one, dotted folder") << false << "/out" << false << "/my.pics/photo" << "photo" << "/out/photo.swf";
        QTest::newRow("one, dotted folder, own folder")
            << false << "/out" << true << "/my.pics/photo" << "photo" << "/my.pics/photo.swf";
        QTest::newRow("one, dotted folder, dot-file") << false << "/out" << true << "/my.pics/.png" << ".png"
                                                      << "/my.pics/.png.swf";
        QTest::newRow("one, own folder") << false << "/out" << true << "/pics/a.png" << "a" << "/pics/a.swf";
    }
    void outputPaths()
    {
        QFETCH(bool, manyToOne);
        QFETCH(QString, text2);
        QFETCH(bool, option4);
        QFETCH(QString, entry);
        QFETCH(QString, baseName);
        QFETCH(QString, output);
        if (manyToOne) {
            QCOMPARE(ManyToOneOutputPath(text2, option4, entry), output);
        } else {
            QCOMPARE(OneToOneBaseName(entry), baseName);
            QCOMPARE(OneToOneOutputPath(text2, option4, entry, baseName), output);
        }
    }

    // Every path is one argument, unchanged, and png2swf takes it for what it is.
    void pathsStaySingleArguments_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("spaces") << "/my pics/a  b.png";
        QTest::newRow("quotes") << R"(/pics/say "hi".png)";
        QTest::newRow("dollar") << "/pics/$HOME $(id).png";
        QTest::newRow("semicolon") << "/pics/a;rm -rf x.png";
        QTest::newRow("backslash and star") << R"(/pics/a\ b*.png)";
        QTest::newRow("non-ASCII") << QString::fromUtf8("/Bilder/Übersicht 图片 é.png");
        QTest::newRow("leading dash") << "-a.png";
        QTest::newRow("looks like -o") << "-o";
        QTest::newRow("looks like -o with a value") << "-oevil.swf";
        QTest::newRow("looks like -r") << "-r2.png";
        QTest::newRow("looks like --help") << "--help";
        QTest::newRow("looks like --embed-png") << "--embed-png";
        QTest::newRow("double dash") << "--";
        QTest::newRow("single dash") << "-";
        QTest::newRow("line feed") << "/pics/two\nlines.png";
        QTest::newRow("carriage return and tab") << "/pics/a\r\tb.png";
    }
    void pathsStaySingleArguments()
    {
        QFETCH(QString, path);
        const QString output = QStringLiteral("/out dir/-$x;\".swf");

        InputList inputs;
        inputs.append(QStringLiteral("/pics/first.png"));
        inputs.append(path);
        inputs.append(QStringLiteral("/pics/last.png"));
        const ConverterCommand many = ManyToOneCommand(Tool, QStringLiteral("0.5"), inputs, output, QLocale::c());
        QCOMPARE(many.program, Tool);
        QCOMPARE(many.arguments, (QStringList{"-r", "2", "-o", output, "--files-from", "-", "-0"}));
        QVERIFY(many.text.contains(QStringLiteral(" \"") + path + QStringLiteral("\" ")));

        // png2swf reads the very paths back from the list file on its standard input.
        const InputListFile listFile(inputs.nulSeparated);
        const int standardInput = ::dup(STDIN_FILENO);
        QVERIFY(::dup2(listFile.descriptor(), STDIN_FILENO) == STDIN_FILENO);
        png2swf::Options parsed = parseAsConverter(many.arguments);
        ::dup2(standardInput, STDIN_FILENO);
        ::close(standardInput);
        QCOMPARE(parsed.inputs, toStd({"/pics/first.png", path, "/pics/last.png"}));
        QCOMPARE(parsed.output, output.toStdString());
        QCOMPARE(parsed.rate, 2.0);
        QVERIFY(!parsed.embed_png);

        const ConverterCommand single = OneToOneCommand(Tool, path, output);
        QCOMPARE(single.arguments, (QStringList{"-o", output, "--", path}));
        QCOMPARE(single.text, QStringLiteral("\"") + Tool + QStringLiteral("\" \"") + path + QStringLiteral("\" -o \"")
                                  + output + QStringLiteral("\""));
        parsed = parseAsConverter(single.arguments);
        QCOMPARE(parsed.inputs, std::vector<std::string>{path.toStdString()});
        QCOMPARE(parsed.output, output.toStdString());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
