#include "StartupArguments.h"

#include "Form1.h"
#include "Paths.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace velmora {

void DescribeCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "velmora", "Turns PNG images into SWF movies. Files and folders named on the command line\n"
                   "are added to the list as if they were dropped on it."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("FILE_OR_FOLDER"),
        QCoreApplication::translate("velmora", "A file to add, or a folder whose files (at any depth) are all added."),
        QStringLiteral("[FILE_OR_FOLDER...]"));
}

bool OnlyPrints(int argc, const char* const argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.parse(arguments);  // an unknown option is reported later, by the full parse
    return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))
        || parser.isSet(QStringLiteral("version"));
}

QStringList PathsToOpen(const QCommandLineParser& parser, const QString& workingFolder)
{
    QStringList paths;
    for (const QString& argument : parser.positionalArguments()) {
        if (argument.isEmpty())
            continue;
        paths << (QDir::isAbsolutePath(argument) ? argument
                                                 : QDir::cleanPath(workingFolder + QLatin1Char('/') + argument));
    }
    return paths;
}

void ReportMissingPaths(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (!FileExists(path))
            std::fprintf(stderr, "velmora: %s: no such file or folder\n", QFile::encodeName(path).constData());
    }
}

void ShowAndOpen(Form1& window, const QStringList& paths)
{
    window.show();
    if (!paths.isEmpty())
        QTimer::singleShot(0, &window, [&window, paths] { window.AddAsDropped(paths); });
}

} // namespace velmora
