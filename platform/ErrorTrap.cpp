#include "ErrorTrap.h"

namespace velmora {

QString errorReportText(const QString& description, const QString& label, int line)
{
    return description + QStringLiteral("\r\n") + label + QStringLiteral("at line ")
           + QString::number(line) + QStringLiteral("\r\r")
           + QStringLiteral("Please email screenshot of this message to ")
           + QLatin1String(SupportEmail);
}

void reportError(Platform& platform, QWidget* owner, const QString& label, int line, const QString& description)
{
    platform.messageBox(owner, errorReportText(description, label, line), QLatin1String(ErrorReportTitle),
                        MessageButtons::Ok, MessageIcon::Exclamation);
}

void Trap::report(const QString& description)
{
    reportError(platform_, owner_, label_, line_, description);
}

} // namespace velmora
