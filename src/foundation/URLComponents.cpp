#include "foundation/URLComponents.h"

#include <algorithm>

namespace glyphora {

void URLComponents::sortedQueryItems()
{
    if (!queryItems)
        queryItems.emplace();
    std::stable_sort(queryItems->begin(), queryItems->end(),
                     [](const URLQueryItem& a, const URLQueryItem& b) { return a.name < b.name; });
}

} // namespace glyphora
