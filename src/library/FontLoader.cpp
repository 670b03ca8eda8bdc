#include "library/FontLoader.h"

#include "foundation/Error.h"
#include "foundation/LogWrapper.h"
#include "foundation/LoggableText.h"
#include "foundation/Support.h"
#include "foundation/UUID.h"
#include "locations/ExtendedSandboxProtector.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/fonts/FontFace.h"
#include "storage/Database.h"
#include "storage/ManagedFont.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

bool isReadable(const fs::path& path) { return ::access(path.c_str(), R_OK) == 0; }

// The face as the loader hands it out: its descriptor carries the shared
// fallback list.
FontItem::Descriptor descriptorOf(const FontFace& face)
{
    FontItem::Descriptor descriptor;
    descriptor.file = face.path();
    descriptor.faceIndex = face.faceIndex();
    std::string name = face.postScriptName();
    if (!name.empty())
        descriptor.name = std::move(name);
    descriptor.cascade = FontLoader::sharedCascade();
    return descriptor;
}

std::shared_ptr<const FontFace> openFace(const fs::path& path, int index)
{
    return std::make_shared<const FontFace>(path, index);
}

} // namespace

FontLoader::FontLoader(std::shared_ptr<BookmarkSoftAccessing> bookmarkAccessor,
                       std::optional<DatabaseConfiguration> config,
                       std::shared_ptr<ExtendedSandboxProtector> protector)
    : bookmarkAccessor_(std::move(bookmarkAccessor)), config_(std::move(config)),
      protector_(protector ? std::move(protector) : ExtendedSandboxProtector::shared())
{
}

std::shared_ptr<Database> FontLoader::database() const
{
    return config_ ? Database::open(*config_) : Database::open();
}

std::shared_ptr<const std::vector<SystemFonts::FaceLocation>> FontLoader::sharedCascade()
{
    static std::once_flag once;
    static std::shared_ptr<const std::vector<SystemFonts::FaceLocation>> cascade;
    std::call_once(once, [] {
        auto list = SystemFonts::fallbackList("sans-serif", FontFace::userLanguages());
        if (auto own = SystemFonts::match("sans-serif")) {
            std::erase(list, *own);
            list.push_back(*own);
        }
        cascade = std::make_shared<const std::vector<SystemFonts::FaceLocation>>(std::move(list));
    });
    return cascade;
}

std::optional<std::vector<FontItem>> FontLoader::createFontItems(const fs::path& url,
                                                                 const std::optional<ManagedBookmark>& stored) const
{
    auto& logger = Support::logger();
    // Every way out hands the file back to the sandbox extension.
    struct Relinquish {
        const FontLoader& loader;
        const fs::path& url;
        ~Relinquish() { loader.protector_->relinquish({url}); }
    } relinquish{*this, url};

    // Face 0 first: it tells how many faces the file holds, and opening a
    // Type 1 face reads the whole file, so it is not opened twice.
    std::shared_ptr<const FontFace> first;
    int count = 0;
    try {
        first = openFace(url, 0);
        count = first->fileFaceCount();
    } catch (const ErrorBase& error) {
        if (logger.hasChannel(LogWrapper::Severity::debug))
            // Linux keeps no cloud or purge state for files: those facts are absent.
            logger.debug({"Font info", url.filename().string(), std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt});
        logger.warning({"Could not get descriptors from font", url.string(), isReadable(url)});
        return std::nullopt;
    }
    if (count <= 0) {
        logger.warning({"Could not get descriptors from font, empty", url.string()});
        return std::nullopt;
    }

    std::vector<ManagedFont> candidates;
    if (stored)
        candidates = database()->backLinks(ManagedBookmark::fonts, stored->key);

    std::vector<FontItem> items;
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<const FontFace> face;
        try {
            face = i == 0 ? first : openFace(url, i);
        } catch (const ErrorBase&) {
            logger.error({"Found null pointer font descriptor", url.string(), i});
            continue;
        }
        FontItem::Descriptor descriptor = descriptorOf(*face);
        const ManagedFont* record = storedRecord(descriptor.name, candidates, items);
        std::string id = record ? record->id : UUID().uuidString();
        FontItem::CachedFontProps cached;
        if (record) {
            cached = FontItem::CachedFontProps::fromManagedFont(*record);
        } else {
            FontDataExtractor extractor(face, url, FontItem::pointSize);
            cached = FontItem::CachedFontProps::fromExtractor(extractor);
        }
        items.emplace_back(std::move(id), std::move(face), std::move(descriptor), url, std::move(cached));
    }
    if (items.empty())
        return std::nullopt;
    return items;
}

// The first candidate of the face's name not yet taken by a face of this
// file, so that two faces of one name map to two records. A lone candidate
// of the platform's generated "font00000" names stands for a face of such a
// name. Faces whose names begin with "." are the system's own and need no record.
const ManagedFont* FontLoader::storedRecord(const std::optional<std::string>& faceName,
                                            const std::vector<ManagedFont>& candidates,
                                            const std::vector<FontItem>& made) const
{
    if (candidates.empty())
        return nullptr;
    auto& logger = Support::logger();
    if (!faceName) {
        logger.warning({"Could not get PostScript name"});
        return nullptr;
    }
    for (const auto& candidate : candidates) {
        if (candidate.name == *faceName &&
            std::none_of(made.begin(), made.end(), [&](const FontItem& item) { return item.id() == candidate.id; }))
            return &candidate;
    }
    if (candidates.size() == 1 && faceName->starts_with("font00000") && candidates.front().name.starts_with("font00000"))
        return &candidates.front();
    if (faceName->starts_with("."))
        return nullptr;
    std::vector<std::string> names;
    for (const auto& candidate : candidates)
        names.push_back(candidate.name);
    // The log writes a list bracketed and joined with ", ".
    logger.warning({"Could not find stored font while loading", loggableText(*faceName), loggableList(names)});
    return nullptr;
}

std::optional<std::pair<std::string, std::vector<FontItem>>> FontLoader::load(const File& file,
                                                                              ProgressUpdatable* progress) const
{
    struct Advance {
        ProgressUpdatable* progress;
        ~Advance()
        {
            if (progress)
                progress->increment();
        }
    } advance{progress};

    const auto& [url, bookmark] = file;
    if (!database()->isValid<ManagedBookmark>(bookmark.key)) {
        Support::logger().warning({"Bookmark invalidated on font load", url.string()});
        return std::nullopt;
    }
    auto items = createFontItems(url, bookmark);
    if (!items)
        return std::nullopt;
    return std::make_pair(bookmark.id, std::move(*items));
}

std::vector<FontItem> FontLoader::load(const File& file) const
{
    auto loaded = load(file, nullptr);
    return loaded ? std::move(loaded->second) : std::vector<FontItem>();
}

std::map<std::string, std::vector<FontItem>> FontLoader::load(const std::vector<ManagedBookmark>& bookmarks,
                                                              ProgressUpdatable* progress) const
{
    std::map<std::string, std::vector<FontItem>> loaded;
    bookmarkAccessor_->withSoftAccess(bookmarks, [&](const BookmarkSoftAccessing::Files& files) {
        for (const auto& file : files)
            if (auto items = load(file, progress))
                loaded.insert_or_assign(std::move(items->first), std::move(items->second));
    });
    return loaded;
}

FontItem FontLoader::placeholderItem() const
{
    FontItem::Descriptor descriptor;
    descriptor.cascade = sharedCascade();
    descriptor.hasEmptyCharacterSet = true;
    std::shared_ptr<const FontFace> face;
    FontItem::CachedFontProps cached;
    if (auto location = SystemFonts::match(placeholderPattern)) {
        try {
            face = openFace(location->file, location->faceIndex);
            descriptor.file = location->file;
            descriptor.faceIndex = location->faceIndex;
            std::string name = face->postScriptName();
            if (!name.empty())
                descriptor.name = std::move(name);
            FontDataExtractor extractor(face, location->file, FontItem::pointSize);
            cached = FontItem::CachedFontProps::fromExtractor(extractor);
        } catch (const ErrorBase& error) {
            Support::logger().warning({"Could not open placeholder font", location->file.string(), error.what()});
            face.reset();
        }
    }
    return FontItem("", std::move(face), std::move(descriptor), fs::path(placeholderPath), std::move(cached));
}

} // namespace glyphora
