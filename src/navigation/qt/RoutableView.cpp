#include "navigation/qt/RoutableView.h"

namespace glyphora {

QRect RoutePlacement::defaultSquare(const QSize& container)
{
    const int centreX = container.width() / 2;
    const int centreY = container.height() / 2;
    return QRect(centreX - 64, centreY - 64 - 32, 128, 128);
}

} // namespace glyphora
