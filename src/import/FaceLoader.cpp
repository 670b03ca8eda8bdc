#include "import/FaceLoader.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/UUID.h"
#include "platform/fonts/FaceLanguageCache.h"
#include "platform/fonts/FontFace.h"

namespace fs = std::filesystem;

namespace glyphora {

namespace {

FaceLoader::Item item(std::shared_ptr<const FontFace> font, const fs::path& url,
                      const std::shared_ptr<FaceLanguageCache>& languages)
{
    FaceLoader::Item item;
    item.extractor = std::make_shared<FontDataExtractor>(font, url);
    item.extractor->shareLanguages(languages);
    item.cached = FontItem::CachedFontProps::fromExtractor(*item.extractor);
    item.font = std::move(font);
    return item;
}

} // namespace

std::vector<FaceLoader::Item> FaceLoader::createFontItems(const fs::path& url,
                                                          const std::vector<ManagedFont>* stored) const
{
    std::vector<Item> items;
    // The faces of a collection mostly share their character map.
    auto languages = std::make_shared<FaceLanguageCache>();
    try {
        // Every face is read through once and closed again.
        constexpr auto reading = FontFace::FileReading::readWhole;
        auto first = std::make_shared<const FontFace>(url, 0, reading);
        const int count = first->fileFaceCount();
        items.push_back(item(std::move(first), url, languages));
        for (int index = 1; index < count; ++index) {
            try {
                items.push_back(item(std::make_shared<const FontFace>(url, index, reading), url, languages));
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
                if (!taken[i] && (*stored)[i].name == face.cached.postScriptName) {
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
