#include "Form1.h"
#include "QtPlatform.h"
#include "SettingsStore.h"
#include "StartupArguments.h"
#include "velmora_version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>

int main(int argc, char* argv[])
{
    // --help, --help-all and --version print and end before any window: such a start asks
    // for no display, so that they answer over SSH and in scripts.
    if (velmora::OnlyPrints(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    // The installed desktop entry's name, so that docks show its icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmora/velmora.png")));

    QCommandLineParser commandLine;
    velmora::DescribeCommandLine(commandLine);
    commandLine.process(app);  // --help and --version end here
    const QStringList paths = velmora::PathsToOpen(commandLine, QDir::currentPath());
    velmora::ReportMissingPaths(paths);

    velmora::QtPlatform platform;
    velmora::SettingsStore settings;
    velmora::Form1 window(platform, settings, QCoreApplication::applicationDirPath());
    window.Form_Load();
    velmora::ShowAndOpen(window, paths);
    return QApplication::exec();
}
