#include "WindowPlacement.h"

#include <algorithm>

namespace velmora {

QPoint WindowPosition(const QSize& size, const QRect& available)
{
    QRect area(QPoint(0, 0), size);
    area.moveCenter(available.center());
    return QPoint(std::max(area.left(), available.left()), std::max(area.top(), available.top()));
}

} // namespace velmora
