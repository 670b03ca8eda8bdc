#include "ui/theme/FontKindIcon.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <variant>

namespace glyphora {

namespace {

enum Picture : std::size_t { woffPicture, openTypePicture, trueTypePicture, postScriptPicture, varPicture, mixedPicture };

// Dark, then light, for each picture; made once, on first use (thread-safe).
const std::array<std::array<ImageResource, 2>, 6>& pictures()
{
    static const std::array<std::array<ImageResource, 2>, 6> value = {{
        {{{"kindWoffDark"}, {"kindWoffLight"}}},
        {{{"kindOpenTypeDark"}, {"kindOpenTypeLight"}}},
        {{{"kindTrueTypeDark"}, {"kindTrueTypeLight"}}},
        {{{"kindPostScriptDark"}, {"kindPostScriptLight"}}},
        {{{"kindVarDark"}, {"kindVarLight"}}},
        {{{"kindMixedDark"}, {"kindMixedLight"}}},
    }};
    return value;
}

Picture pictureOf(const BasicFontFormat& format)
{
    return std::visit(
        [](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, BasicFontFormat::woff>)
                return woffPicture;
            else if constexpr (std::is_same_v<Kind, BasicFontFormat::opentype>)
                // OpenType with TrueType outlines looks like plain TrueType.
                return kind.outline == FontFormat::Outline::CompactFontFormat ? openTypePicture : trueTypePicture;
            else if constexpr (std::is_same_v<Kind, BasicFontFormat::truetype>)
                return trueTypePicture;
            else if constexpr (std::is_same_v<Kind, BasicFontFormat::postscript>)
                return postScriptPicture;
            else
                return varPicture;
        },
        format.value);
}

} // namespace

const ImageResource& kindIcon(const BasicFontFormat& format, bool isDark)
{
    return pictures()[pictureOf(format)][isDark ? 0 : 1];
}

const ImageResource& mixedKindIcon(bool isDark)
{
    return pictures()[mixedPicture][isDark ? 0 : 1];
}

const std::vector<ImageResource>& allKindIcons()
{
    static const std::vector<ImageResource> all = [] {
        std::vector<ImageResource> made;
        for (const auto& pair : pictures())
            made.insert(made.end(), pair.begin(), pair.end());
        return made;
    }();
    return all;
}

} // namespace glyphora
