#include "StyleSheetCheck.h"

#include <QWidget>

namespace velmora {

namespace {

bool parseFailed = false;
QtMessageHandler previousHandler = nullptr;

void watchForParseWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Could not parse"))) {
        parseFailed = true;
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

bool ParsesAsStyleSheet(const QString& sheet)
{
    parseFailed = false;
    previousHandler = qInstallMessageHandler(watchForParseWarning);
    {
        QWidget probe;
        probe.setStyleSheet(sheet);
        probe.ensurePolished();
    }
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    return !parseFailed;
}

} // namespace velmora
