#include "window/TypeSelectMatch.h"

#include "foundation/TextHelpers.h"
#include "library/Container.h"

namespace glyphora {

std::optional<std::size_t> typeSelectRow(const Container& container, std::string_view typed)
{
    if (typed.empty())
        return std::nullopt;
    const std::string wanted = lowercased(typed);
    // One font per row, the one whose name the row's cell shows.
    const auto fonts = container.primaries().toVector();
    for (std::size_t row = 0; row < fonts.size(); ++row) {
        const ManagedFont& font = fonts[row];
        if (lowercased(font.localizedDisplayName.value_or(font.displayName)).starts_with(wanted))
            return row;
    }
    return std::nullopt;
}

} // namespace glyphora
