// The player download button: a web search for a player of the movies we make.

#include "Form1.h"

#include "ErrorTrap.h"

namespace velmora {

namespace {
constexpr const char* PlayerSearchAddress = "http://www.google.com/search?as_q=flash+movie+player+1.5";
}

void Form1::PushButton1_Click()
{
    Trap trap(platform_, this, QStringLiteral("in Velmora2021/08/31.Form1.PushButton1_Click "));
    QString address;
    trap.step(100, [&] { address = QLatin1String(PlayerSearchAddress); });
    trap.step(102, [&] { platform_.openUrl(address); });
}

} // namespace velmora
