#pragma once
// The query items of a URL being built. Sorting them gives requests whose
// query text does not depend on the order in which the items were added.

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;

    bool operator==(const URLQueryItem&) const = default;
};

struct URLComponents {
    // Absent until the first item is set, as distinct from an empty list.
    std::optional<std::vector<URLQueryItem>> queryItems;

    // Orders the items by name, byte by byte (case-sensitive, no locale);
    // items with equal names keep their order, values play no part. Leaves an
    // empty list where there was none.
    void sortedQueryItems();
};

} // namespace glyphora
