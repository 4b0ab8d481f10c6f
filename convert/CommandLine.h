#pragma once
// The converter's command: the delay and rate texts, the output paths and the command itself,
// both as the program and argument vector that is started (no shell) and as the one-line text
// the window documents. Plain text functions; nothing here touches the file system.

#include "Failure.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace velmora {

// The delay as Text1's text reads for a run: blanks, tabs and line feeds skipped anywhere; sign,
// digits, a decimal separator, digits, exponent (E/e, sign, digits); stops at the first other
// character; a leading &H / &O reads a hex / octal whole number; no number -> 0. The decimal
// separator is "." or the locale's own ("0,5" and "0.5" both read 0.5 in a German locale); a
// second separator ends the number. A number beyond the range of a double reads as an infinity
// of its sign, one too small for it as 0.
double ReadDelay(const QString& text, const QLocale& locale = QLocale());

// The delay check when Text1 loses the focus: the text, blanks at either end allowed, is one
// number of ReadDelay's forms and nothing else (no blanks inside, nothing after it, at least one
// digit). Whenever it holds, a run reads the same number from the text.
bool IsNumericDelay(const QString& text, const QLocale& locale = QLocale());

// The rate 1 / delay as text: at most 15 significant digits, trailing zeros dropped, no separator for a
// whole number, no group separators, the locale's decimal separator. Throws divisionByZero() (platform/Failure.h) for 0.
// The separator is "." for a locale whose own is neither "." nor "," (the converter reads only those two).
// A rate whose size is 1E+15 or more, or under 0.0001, is written with an exponent ("1E+20", "1E-05",
// "-3.33333333333333E-21"); digits and the minus sign are always ASCII. Throws an "Overflow" failure when the rate is not a finite number (a delay so small that 1 / delay
// overflows, or an infinite delay).
QString RateText(double delay, const QLocale& locale = QLocale());

// programFolder + "/png2swf"
QString ToolPath(const QString& programFolder);

// The inputs of a many-to-one run, gathered entry by entry: text is "\"path\" " per entry
// (the rendering); nulSeparated holds each path's bytes followed by a NUL, the list png2swf
// reads from its standard input with "--files-from - -0" (InputListFile).
struct InputList {
    QString text;
    QByteArray nulSeparated;
    void append(const QString& entryPath);
};

// CollapseBackslashes(text2 + "/output.swf"), or with option4 CollapseBackslashes(GetFolderPath(firstEntry) + "/output.swf").
QString ManyToOneOutputPath(const QString& text2, bool option4, const QString& firstEntry);

// GetFileName(RemoveExtension(entry))
QString OneToOneBaseName(const QString& entryPath);

// CollapseBackslashes(text2 + "/" + base + ".swf"), or with option4 CollapseBackslashes(GetFolderPath(entry) + "/" + base + ".swf").
QString OneToOneOutputPath(const QString& text2, bool option4, const QString& entryPath, const QString& baseName);

// The converter command: the program and argument vector that is started (no shell), and the text
// rendering of the same command exactly as the window documents it.
//
// One to one: in the vector the output comes before the input and the input follows a "--":
// png2swf takes every argument after "--" as an input, so a file whose name begins with "-"
// (such as "-o.png" or "-rx.png") reaches it as an input and never as an option. Many to one
// passes the inputs on the converter's standard input instead, so no list is too long for one command and
// every name reaches png2swf byte for byte, whatever it holds.
struct ConverterCommand {
    QString program;
    QStringList arguments;
    QString text;
};

// text: "\"" + tool + "\" -r " + rate + " " + inputs.text + " -o \"" + output + "\""  (note the two spaces before -o)
// arguments: {"-r", rate, "-o", output, "--files-from", "-", "-0"}, with inputs.nulSeparated for the
// converter's standard input. Throws divisionByZero()
// when the delay reads as 0.
ConverterCommand ManyToOneCommand(const QString& toolPath, const QString& delayText, const InputList& inputs,
                                  const QString& outputPath, const QLocale& locale = QLocale());

// text: "\"" + tool + "\" \"" + entry + "\" -o \"" + output + "\""; arguments: {"-o", output, "--", entry}.
ConverterCommand OneToOneCommand(const QString& toolPath, const QString& entryPath, const QString& outputPath);

} // namespace velmora
