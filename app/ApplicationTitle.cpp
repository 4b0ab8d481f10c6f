#include "ApplicationTitle.h"

namespace velmora {

QString ApplicationTitleFrom(const QString& productTitle)
{
    QString title = productTitle;
    do {
        const qsizetype space = title.lastIndexOf(QLatin1Char(' '));
        if (space < 0)
            break;
        title.truncate(space);
    } while (title.size() > 40);
    return title;
}

} // namespace velmora
