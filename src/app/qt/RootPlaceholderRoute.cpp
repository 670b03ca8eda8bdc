#include "app/qt/RootPlaceholderRoute.h"


namespace glyphora {

RootPlaceholderRoute::RootPlaceholderRoute()
{
    // Uncoloured: the route's container shows the theme's Base through it.
    setObjectName(QStringLiteral("rootPlaceholder"));
}

} // namespace glyphora
