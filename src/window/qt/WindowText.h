#pragma once
// The window folder's user texts: the engine's localised text as a QString.

#include "foundation/Localization.h"

#include <QString>

namespace glyphora {

inline QString windowText(std::string_view key, std::string_view english, std::string_view comment)
{
    return QString::fromStdString(tr(key, english, comment));
}

} // namespace glyphora
