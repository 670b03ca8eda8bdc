#pragma once
// Stored fonts on their way to another thread: a resolvable made where they
// were read and resolved again where they are used.

#include "storage/ManagedFont.h"
#include "storage/Resolvable.h"
#include "storage/StoredCollection.h"

#include <vector>

namespace glyphora {

using FontsResolvable = AnyResolvable<StoredCollection<ManagedFont>>;

// The fonts of a resolved collection, as a list; rethrows a failed resolution.
std::vector<ManagedFont> resolvedFonts(const FontsResolvable& fonts);

} // namespace glyphora
