#include "window/FamilyNameLookup.h"

#include "library/Container.h"
#include "storage/Database.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"

#include <algorithm>

namespace glyphora {

namespace {

std::string lowerAscii(std::string_view text)
{
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return lowered;
}

} // namespace

std::size_t indexOfFamilySortName(std::size_t count, const std::function<std::string(std::size_t)>& sortNameAt,
                                  std::string_view name)
{
    const std::string wanted = lowerAscii(name);
    std::size_t low = 0;
    std::size_t high = count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (lowerAscii(sortNameAt(middle)) < wanted)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::size_t indexOfFamilySortName(const Container& container, Database& database, std::string_view name)
{
    return indexOfFamilySortName(
        container.count(),
        [&](std::size_t row) -> std::string {
            const ManagedFont font = container.managed(row);
            if (!font.family)
                return {};
            const auto family = database.object<ManagedFamily>(font.family);
            return family ? family->sortName : std::string();
        },
        name);
}

} // namespace glyphora
