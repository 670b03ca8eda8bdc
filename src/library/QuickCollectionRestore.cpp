#include "library/QuickCollectionRestore.h"

#include "foundation/Localization.h"
#include "library/Tag.h"

namespace glyphora {

QuickCollectionRestore quickCollectionRestore(std::int64_t storedValue)
{
    switch (storedValue) {
    case 0: return QuickCollectionRestore::none;
    case 2: return QuickCollectionRestore::clear;
    default: return QuickCollectionRestore::single;
    }
}

std::string savedTagName(QuickCollectionRestore restore)
{
    switch (restore) {
    case QuickCollectionRestore::none: return Tag::quickCollection().id();
    case QuickCollectionRestore::single:
        return tr("tag.saved-quick-collection", "saved-quick-collection",
                  "Display name for 'saved quick collection' tag, used to restore quick collection on restart");
    case QuickCollectionRestore::clear: return {};
    }
    return {};
}

} // namespace glyphora
