#pragma once
// The desktop's named font collections as tags of the user's: one descriptor
// per collection, with the PostScript names of its fonts. Tag storage imports
// them (TagStorage::syncSystemTags); the reading keeps no state, so a
// collection removed on the desktop is simply missing from the next result.

#include "library/TagDescriptor.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class SystemFontCollections;

// The tag name of a collection: the first "com.apple." (the system's prefix
// of its own collections) removed wherever it stands, then a leading "!"
// (which would read as an inversion) replaced with "_", then every "/" at
// either end trimmed (a leading one would read as a folder).
std::string systemCollectionTagName(std::string_view collectionName);

// One descriptor per collection, in the desktop's order, leaving out the
// desktop's own lists, collections that cannot be opened or listed, and
// collections whose cleaned name is empty or reads as anything but a tag of
// the user's (a program tag, an inversion). Never fails.
std::vector<TagDescriptor> systemTagDescriptors(const SystemFontCollections& collections);

} // namespace glyphora
