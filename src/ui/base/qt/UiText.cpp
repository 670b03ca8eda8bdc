#include "ui/base/qt/UiText.h"

#include "foundation/Localization.h"
#include "ui/base/qt/QtConversions.h"

namespace glyphora {

QString uiText(std::string_view key, std::string_view english, std::string_view comment)
{
    // The engine's localisation function, named in full: inside Qt code the
    // unqualified name could be taken for Qt's own.
    return toQString(glyphora::tr(key, english, comment));
}

} // namespace glyphora
