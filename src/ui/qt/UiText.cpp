#include "ui/qt/UiText.h"

#include "foundation/Localization.h"
#include "ui/qt/QtConversions.h"

namespace glyphora {

QString uiText(std::string_view key, std::string_view english, std::string_view comment)
{
    return toQString(tr(key, english, comment));
}

} // namespace glyphora
