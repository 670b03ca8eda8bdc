#pragma once
// Two labels of a stored font that several views share: the style name shown
// for it, and the tag of the location that holds it. Both read the font on
// the thread of its database instance and change nothing.

#include "library/Tag.h"
#include "storage/ManagedFont.h"

#include <string>

namespace glyphora {

class Database;
class ImportedDirectoryFinder;

// The localised subfamily name, else the plain one, else "Regular"; with
// `localized` false the two names are tried the other way round.
std::string styleName(const ManagedFont& font, bool localized);
// The same, as the preference "localizeFontStyleNames" asks.
std::string styleName(const ManagedFont& font);

// The folder tag of the innermost linked folder that holds the font: of the
// font's tags that have a stored folder, the one whose folder's path sorts
// last (a folder without a bookmark counts as the empty path; of equal paths
// the first wins). A font in no linked folder gets the source tag of its
// bookmark (ImportedDirectoryFinder::sourceTag).
Tag locationTag(const ManagedFont& font, Database& database, ImportedDirectoryFinder& finder);

} // namespace glyphora
