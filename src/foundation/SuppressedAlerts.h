#pragma once
// The alerts a user told not to ask again: their identifiers, kept in the
// preferences, so that the question stays away across starts.

#include <string>

namespace glyphora {

// Whether the list of suppressed alerts holds the identifier; adds it.
bool isSuppressed(const std::string& identifier);
void addSuppressed(const std::string& identifier);

} // namespace glyphora
