#include "import/FaceLoader.h"

#include "foundation/CollectionAlgorithms.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/UUID.h"
#include "platform/facilities/fonts/FaceLanguageCache.h"
#include "platform/facilities/fonts/FontFace.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <numeric>
#include <optional>
#include <string_view>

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

// The error's text without the file's path, which the face handle puts first.
std::string reasonOf(const std::exception& error, const fs::path& url)
{
    std::string_view text = error.what();
    const std::string prefix = url.string() + ": ";
    if (text.starts_with(prefix))
        text.remove_prefix(prefix.size());
    return std::string(text);
}

// The number of faces a collection file lists in its header, no more than
// the file has room for; 0 for any other file. FreeType counts the faces
// through the first one, which may be the face that is damaged.
int collectionFaceCount(const fs::path& url)
{
    std::ifstream file(url, std::ios::binary);
    std::array<unsigned char, 12> header{};
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size()) ||
        std::string_view(reinterpret_cast<const char*>(header.data()), 4) != "ttcf")
        return 0;
    const std::uint32_t listed = (std::uint32_t(header[8]) << 24) | (std::uint32_t(header[9]) << 16) |
                                 (std::uint32_t(header[10]) << 8) | header[11];
    std::error_code error;
    const std::uintmax_t size = fs::file_size(url, error);
    if (error || size < header.size())
        return 0;
    return static_cast<int>(std::min<std::uintmax_t>({listed, (size - header.size()) / 4, 0xFFFF}));
}

} // namespace

std::vector<FaceLoader::Item> FaceLoader::createFontItems(const fs::path& url, const std::vector<ManagedFont>* stored,
                                                          std::vector<Failure>* failures) const
{
    std::vector<Item> items;
    std::vector<Failure> unread;
    // The faces of a collection mostly share their character map.
    auto languages = std::make_shared<FaceLanguageCache>();
    int count = 1;
    std::shared_ptr<const FontFace::FileData> file;
    try {
        // The file is read once for all its faces.
        file = FontFace::readFile(url);
        auto first = std::make_shared<const FontFace>(file, 0);
        count = first->fileFaceCount();
        items.push_back(item(std::move(first), url, languages));
    } catch (const std::exception& error) {
        // A collection whose first face is damaged may still hold readable ones.
        count = file ? collectionFaceCount(url) : 0;
        if (count <= 1) {
            Support::logger().debug({"Could not open font file", url.string(), error.what()});
            if (failures)
                failures->push_back({std::nullopt, reasonOf(error, url)});
            return {};
        }
        unread.push_back({0, reasonOf(error, url)});
    }
    // A collection's faces are opened in parallel: opening one face of a
    // large collection (a CJK one) takes longer than reading most files,
    // and one thread alone would finish it long after the others.
    std::vector<int> others(std::size_t(std::max(count - 1, 0)));
    std::iota(others.begin(), others.end(), 1);
    struct Opened {
        std::optional<Item> item;
        std::optional<Failure> failure;
    };
    auto opened = parallelMap(others, 1, [&](int index) -> Opened {
        try {
            return {item(std::make_shared<const FontFace>(file, index), url, languages), std::nullopt};
        } catch (const std::exception& error) {
            return {std::nullopt, Failure{index, reasonOf(error, url)}};
        }
    });
    for (auto& face : opened) {
        if (face.item)
            items.push_back(std::move(*face.item));
        else if (face.failure)
            unread.push_back(std::move(*face.failure));
    }
    if (!unread.empty()) {
        // One line for the file: a collection cut short can claim thousands of faces.
        Support::logger().warning({"Could not open faces", url.string(), static_cast<int>(unread.size()), "of", count,
                                   "first", *unread.front().face, unread.front().reason});
        if (failures) {
            if (items.empty())
                failures->push_back({std::nullopt, "no face of the collection could be read: " + unread.front().reason});
            else
                failures->insert(failures->end(), unread.begin(), unread.end());
        }
        if (items.empty())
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
