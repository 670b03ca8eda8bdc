#pragma once
// What happens to the quick collection at quit, the integer preference
// Preferences::restoreQuickCollection().

#include <cstdint>
#include <string>

namespace glyphora {

enum class QuickCollectionRestore : std::int64_t {
    none = 0,   // kept as it is for the next launch
    single = 1, // its fonts saved into one user tag, then emptied
    clear = 2,  // emptied
};

// A stored value other than 0 and 2 counts as single.
QuickCollectionRestore quickCollectionRestore(std::int64_t storedValue);

// The stored tag name the mode keeps the quick collection's fonts under: the
// quick collection's own id for none, the localised "saved-quick-collection"
// for single, empty for clear.
std::string savedTagName(QuickCollectionRestore restore);

} // namespace glyphora
