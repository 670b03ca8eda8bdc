#pragma once
// Stored fonts on their way to another thread: a resolvable made where they
// were read and resolved again where they are used.

#include "foundation/Result.h"
#include "storage/ManagedFont.h"
#include "storage/live/Resolvable.h"
#include "storage/live/StoredCollection.h"

#include <exception>
#include <vector>

namespace glyphora {

using FontsResolvable = AnyResolvable<StoredCollection<ManagedFont>>;

// The objects of a resolved collection, as a list; rethrows a failed resolution.
template <StoredClass T>
std::vector<T> resolvedObjects(const Result<StoredCollection<T>>& result)
{
    if (!isSuccess(result))
        std::rethrow_exception(std::get<1>(result));
    const auto& collection = std::get<0>(result);
    std::vector<T> list;
    list.reserve(collection.size());
    for (std::size_t i = 0; i < collection.size(); ++i)
        list.push_back(collection[i]);
    return list;
}

// The fonts of the collection, resolved on this thread, as a list.
std::vector<ManagedFont> resolvedFonts(const FontsResolvable& fonts);

} // namespace glyphora
