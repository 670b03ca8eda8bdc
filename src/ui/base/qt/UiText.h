#pragma once
// The user texts of Qt code. Every text shown goes through uiText() with its
// dotted key, its English default and a note for translators, over the
// engine's one localisation function. Inside a QObject the unqualified name
// of that function means Qt's own translation instead, which knows none of
// our keys and shows the source text it was given.

#include <QString>

#include <string_view>

namespace glyphora {

QString uiText(std::string_view key, std::string_view english, std::string_view comment);

} // namespace glyphora
