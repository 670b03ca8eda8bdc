#include "import/FaceLoader.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/UUID.h"
#include "parsing/GlyphMeasurer.h"
#include "platform/fonts/FontFace.h"

namespace fs = std::filesystem;

namespace glyphora {

namespace {

// OS/2 sCapHeight: a signed 16-bit value at offset 88, from version 2 on.
std::optional<double> capHeight(const FontFace& font)
{
    try {
        auto os2 = font.copyTable(FontFace::tag("OS/2"));
        if (!os2 || os2->size() < 90)
            return std::nullopt;
        const int version = ((*os2)[0] << 8) | (*os2)[1];
        if (version < 2)
            return std::nullopt;
        return static_cast<std::int16_t>(((*os2)[88] << 8) | (*os2)[89]);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

FaceLoader::Item item(std::shared_ptr<const FontFace> font, const fs::path& url)
{
    FaceLoader::Item item;
    item.extractor = std::make_shared<FontDataExtractor>(font, url);
    item.postScriptName = item.extractor->postScriptName();
    item.displayName = item.extractor->displayName();
    item.localizedDisplayName = item.extractor->localizedDisplayName();
    if (const double em = font->unitsPerEm(); em > 0) {
        const auto metrics = font->verticalMetrics();
        item.ascender = metrics.ascender / em;
        item.descender = -metrics.descender / em;
        item.xHeight = metrics.xHeight.value_or(0) / em;
        item.capHeight = capHeight(*font).value_or(0) / em;
        item.xRatio = GlyphMeasurer::xRatio(*font);
    }
    item.font = std::move(font);
    return item;
}

} // namespace

std::vector<FaceLoader::Item> FaceLoader::createFontItems(const fs::path& url,
                                                          const std::vector<ManagedFont>* stored) const
{
    std::vector<Item> items;
    try {
        auto first = std::make_shared<const FontFace>(url, 0);
        const int count = first->fileFaceCount();
        items.push_back(item(std::move(first), url));
        for (int index = 1; index < count; ++index) {
            try {
                items.push_back(item(std::make_shared<const FontFace>(url, index), url));
            } catch (const std::exception& error) {
                Support::logger().warning({"Could not open face", url.string(), index, error.what()});
            }
        }
    } catch (const std::exception& error) {
        Support::logger().debug({"Could not open font file", url.string(), error.what()});
        return {};
    }
    std::vector<bool> taken(stored ? stored->size() : 0, false);
    for (auto& face : items) {
        if (stored) {
            for (std::size_t i = 0; i < stored->size(); ++i) {
                if (!taken[i] && (*stored)[i].name == face.postScriptName) {
                    taken[i] = true;
                    face.id = (*stored)[i].id;
                    break;
                }
            }
        }
        if (face.id.empty())
            face.id = UUID().uuidString();
    }
    return items;
}

} // namespace glyphora
