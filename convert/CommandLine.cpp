#include "CommandLine.h"

#include "Paths.h"

#include <QFile>

#include <cmath>
#include <locale.h>
#include <stdlib.h>
#include <string>

namespace velmora {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool isDigit(const std::string& s, std::size_t i)
{
    return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

// The value of one digit in the given base, or -1.
int digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

// "&H1F" / "&O17": a whole number in base 16 or 8; no digits give 0.
double readWholeNumber(const std::string& s, std::size_t from, int base)
{
    double value = 0;
    for (std::size_t i = from; i < s.size(); ++i) {
        const int digit = digitValue(s[i], base);
        if (digit < 0)
            break;
        value = value * base + digit;
    }
    return value;
}

// strtod in the "C" locale, whatever the process locale says about the decimal point.
double readCNumber(const std::string& number)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(number.c_str(), nullptr, cLocale);
}

} // namespace

namespace {

// One delay text, as both readers see it.
struct DelayScan {
    double value = 0;   // the number it starts with, 0 when none
    bool whole = false; // the number is the whole text, blanks at either end aside
};

// `s` holds the text without blanks, "." standing for either decimal separator; reading stops at
// the first character that cannot continue the number. `whole` when that is the end of `s`.
DelayScan scanNumber(const std::string& s)
{
    if (s.size() >= 2 && s[0] == '&') {
        const bool hex = s[1] == 'H' || s[1] == 'h';
        if (!hex && s[1] != 'O' && s[1] != 'o')
            return {};
        const int base = hex ? 16 : 8;
        std::size_t end = 2;
        while (end < s.size() && digitValue(s[end], base) >= 0)
            ++end;
        return {readWholeNumber(s, 2, base), end > 2 && end == s.size()};
    }

    // sign? digits* ("." digits*)? (E sign? digits+)?, with at least one digit before the exponent.
    std::string number;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        number += s[i++];
    std::size_t mantissaDigits = 0;
    while (isDigit(s, i)) {
        number += s[i++];
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        while (isDigit(s, i)) {
            number += s[i++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return {};
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (isDigit(s, j)) {
            number.append(s, i, j - i);
            while (isDigit(s, j))
                number += s[j++];
            i = j;
        }
    }
    return {readCNumber(number), i == s.size()};
}

// Both readers: blanks dropped, the locale's decimal separator read as ".", and the scan of what
// is left up to the first character that no number holds. A run skips blanks inside the number;
// the check does not take them.
DelayScan scanDelay(const QString& text, const QLocale& locale)
{
    const QString separator = locale.decimalPoint();
    std::string s;
    s.reserve(static_cast<std::size_t>(text.size()));
    bool unreadable = false;  // reading stopped at a character that no number holds
    bool blankInside = false; // a blank between two other characters
    bool blankSeen = false;   // a blank since the last other character
    for (const QChar c : text) {
        if (isBlank(c)) {
            blankSeen = !s.empty();
            continue;
        }
        blankInside = blankInside || blankSeen;
        blankSeen = false;
        if (separator.size() == 1 && c == separator.at(0)) {
            s += '.';
            continue;
        }
        if (c.unicode() > 127) {
            unreadable = true;
            break;
        }
        s += static_cast<char>(c.unicode());
    }
    DelayScan scan = scanNumber(s);
    scan.whole = scan.whole && !unreadable && !blankInside;
    return scan;
}

} // namespace

double ReadDelay(const QString& text, const QLocale& locale)
{
    return scanDelay(text, locale).value;
}

bool IsNumericDelay(const QString& text, const QLocale& locale)
{
    return scanDelay(text, locale).whole;
}

QString RateText(double delay, const QLocale& locale)
{
    if (delay == 0)
        throw divisionByZero();
    const double rate = 1.0 / delay;
    if (!std::isfinite(delay) || !std::isfinite(rate))
        throw failure(error::Overflow);
    // 15 significant digits, trailing zeros dropped, an exponent only for the very large and small.
    QString text = QString::number(rate, 'G', 15);
    // png2swf reads "." and "," only; the Arabic separator of some locales would make every
    // run with a fractional rate fail, so those locales get ".".
    const QString separator = locale.decimalPoint();
    if (separator == QStringLiteral(","))
        text.replace(QLatin1Char('.'), separator);
    return text;
}

QString ToolPath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/png2swf");
}

void InputList::append(const QString& entryPath)
{
    text += QLatin1Char('"');
    text += entryPath;
    text += QStringLiteral("\" ");
    nulSeparated += QFile::encodeName(entryPath);
    nulSeparated += '\0';
}

QString ManyToOneOutputPath(const QString& text2, bool option4, const QString& firstEntry)
{
    const QString folder = option4 ? GetFolderPath(firstEntry) : text2;
    return CollapseBackslashes(folder + QStringLiteral("/output.swf"));
}

QString OneToOneBaseName(const QString& entryPath)
{
    return GetFileName(RemoveExtension(entryPath));
}

QString OneToOneOutputPath(const QString& text2, bool option4, const QString& entryPath, const QString& baseName)
{
    const QString folder = option4 ? GetFolderPath(entryPath) : text2;
    return CollapseBackslashes(folder + QLatin1Char('/') + baseName + QStringLiteral(".swf"));
}

ConverterCommand ManyToOneCommand(const QString& toolPath, const QString& delayText, const InputList& inputs,
                                  const QString& outputPath, const QLocale& locale)
{
    const QString rate = RateText(ReadDelay(delayText, locale), locale);
    ConverterCommand command;
    command.program = toolPath;
    command.arguments = QStringList{QStringLiteral("-r"), rate, QStringLiteral("-o"), outputPath,
                                    QStringLiteral("--files-from"), QStringLiteral("-"), QStringLiteral("-0")};
    command.text = QLatin1Char('"') + toolPath + QStringLiteral("\" -r ") + rate + QLatin1Char(' ') + inputs.text
        + QStringLiteral(" -o \"") + outputPath + QLatin1Char('"');
    return command;
}

ConverterCommand OneToOneCommand(const QString& toolPath, const QString& entryPath, const QString& outputPath)
{
    ConverterCommand command;
    command.program = toolPath;
    command.arguments = QStringList{QStringLiteral("-o"), outputPath, QStringLiteral("--"), entryPath};
    command.text = QLatin1Char('"') + toolPath + QStringLiteral("\" \"") + entryPath + QStringLiteral("\" -o \"")
        + outputPath + QLatin1Char('"');
    return command;
}

} // namespace velmora
