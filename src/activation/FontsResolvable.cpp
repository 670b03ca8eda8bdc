#include "activation/FontsResolvable.h"

#include <exception>

namespace glyphora {

std::vector<ManagedFont> resolvedFonts(const FontsResolvable& fonts)
{
    Result<StoredCollection<ManagedFont>> result = fonts.resolve();
    if (!isSuccess(result))
        std::rethrow_exception(std::get<1>(result));
    const auto& collection = std::get<0>(result);
    std::vector<ManagedFont> list;
    list.reserve(collection.size());
    for (std::size_t i = 0; i < collection.size(); ++i)
        list.push_back(collection[i]);
    return list;
}

} // namespace glyphora
