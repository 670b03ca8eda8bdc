#include "app/qt/RootPlaceholderRoute.h"

#include "ui/Theme.h"
#include "ui/qt/ColorResolution.h"

namespace glyphora {

RootPlaceholderRoute::RootPlaceholderRoute()
{
    setObjectName(QStringLiteral("rootPlaceholder"));
    setColor(toQColor(Theme::current().Base));
}

} // namespace glyphora
