#include "ErrorTrap.h"

namespace velmora {

QString errorReportText(const QString& description, const QString& label, int line)
{
    return description + QStringLiteral("\r\n") + label + QStringLiteral("at line ")
           + QString::number(line) + QStringLiteral("\r\r")
           + QStringLiteral("Please email screenshot of this message to ")
           + QLatin1String(SupportEmail);
}

void Trap::report(const QString& description)
{
    platform_.messageBox(owner_, errorReportText(description, label_, line_),
                         QLatin1String(ErrorReportTitle), MessageButtons::Ok,
                         MessageIcon::Exclamation);
}

} // namespace velmora
