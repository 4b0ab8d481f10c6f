// The player download button: a web search for a player of the movies we make. When the
// desktop cannot open it (no xdg-open, no browser) a message says so and names the address.

#include "Form1.h"

#include "ErrorTrap.h"
#include "Platform.h"

namespace velmora {

namespace {
constexpr const char* PlayerSearchAddress = "http://www.google.com/search?as_q=flash+movie+player+1.5";
}

void Form1::PushButton1_Click()
{
    Trap trap(platform_, this, QStringLiteral("in Velmora2021/08/31.Form1.PushButton1_Click "));
    QString address;
    trap.step(100, [&] { address = QLatin1String(PlayerSearchAddress); });
    trap.step(102, [&] {
        platform_.openUrl(this, address, [this, address](const Failure& failure) {
            showNotOpened(QStringLiteral("The web page"), address, failure);
        });
    });
}

} // namespace velmora
