#pragma once
// The velmora program's arguments: velmora [--help] [--help-all] [--version] [FILE_OR_FOLDER...]
// Named files and folders join the list as a drop of them would, once the window is up.

#include <QStringList>

class QCommandLineParser;

namespace velmora {

class Form1;

// Describes the options and arguments, for parsing and for --help.
void DescribeCommandLine(QCommandLineParser& parser);

// True when the command line asks for --help, --help-all or --version, which print and
// end the program before the window is made. Read before the application object exists.
bool OnlyPrints(int argc, const char* const argv[]);

// The named files and folders, in the order given: absolute names as they are, relative
// ones joined to the working folder. Empty arguments name nothing and are left out.
QStringList PathsToOpen(const QCommandLineParser& parser, const QString& workingFolder);

// One line on standard error for each path that does not exist (the list skips it).
void ReportMissingPaths(const QStringList& paths);

// Shows the loaded window and, once the event loop runs, adds the paths as dropped.
void ShowAndOpen(Form1& window, const QStringList& paths);

} // namespace velmora
