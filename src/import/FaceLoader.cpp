#include "import/FaceLoader.h"

#include "foundation/CollectionAlgorithms.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/UUID.h"
#include "platform/fonts/FaceLanguageCache.h"
#include "platform/fonts/FontFace.h"

#include <numeric>
#include <optional>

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
        // Every face is read through once and closed again; the file is read
        // once for all its faces.
        const auto file = FontFace::readFile(url);
        auto first = std::make_shared<const FontFace>(file, 0);
        std::vector<int> others(std::size_t(first->fileFaceCount() - 1));
        std::iota(others.begin(), others.end(), 1);
        items.push_back(item(std::move(first), url, languages));
        // A collection's faces are opened in parallel: opening one face of a
        // large collection (a CJK one) takes longer than reading most files,
        // and one thread alone would finish it long after the others.
        auto opened = parallelMap(others, 1, [&](int index) -> std::optional<Item> {
            try {
                return item(std::make_shared<const FontFace>(file, index), url, languages);
            } catch (const std::exception& error) {
                Support::logger().warning({"Could not open face", url.string(), index, error.what()});
                return std::nullopt;
            }
        });
        for (auto& face : opened)
            if (face)
                items.push_back(std::move(*face));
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
