#include "Form1.h"
#include "QtPlatform.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmora/velmora.png")));

    velmora::QtPlatform platform;
    velmora::SettingsStore settings;
    velmora::Form1 window(platform, settings, QCoreApplication::applicationDirPath());
    window.Form_Load();
    window.show();
    return QApplication::exec();
}
