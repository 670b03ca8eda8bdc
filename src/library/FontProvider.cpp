#include "library/FontProvider.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"
#include "storage/Database.h"
#include "storage/live/ModelResolver.h"

#include <set>
#include <unordered_set>

namespace glyphora {

FontProvider::FontProvider(FontLoader loader, std::shared_ptr<FontCache> cache, StackController* stack)
    : loader_(std::move(loader)), cache_(std::move(cache)),
      stack_(stack ? stack : &StackController::fontProviderStack())
{
}

std::vector<FontItem> FontProvider::loadFiles(const FontLoader& loader, const std::vector<ManagedBookmark>& bookmarks)
{
    std::vector<FontItem> items;
    if (bookmarks.empty())
        return items;
    try {
        loader.bookmarkAccessor()->withSoftAccess(bookmarks, [&](const BookmarkSoftAccessing::Files& files) {
            for (const auto& file : files)
                for (auto& item : loader.load(file))
                    items.push_back(std::move(item));
        });
    } catch (const std::exception& error) {
        // The store could not be read; the files of this call give nothing.
        Support::logger().warning({"Could not load font files", error.what()});
    }
    return items;
}

FontItem FontProvider::current(FontItem cached, const ManagedFont& font)
{
    // A record renamed since its face was loaded: the names follow the record,
    // the face stays loaded.
    auto props = FontItem::CachedFontProps::fromManagedFont(font);
    if (props == cached.cached())
        return cached;
    FontItem renewed = cached.withCached(std::move(props));
    cache_->store({renewed});
    return renewed;
}

std::optional<FontItem> FontProvider::getFontItem(const ManagedFont& font)
{
    auto db = loader_.database();
    if (!db->isValid<ManagedFont>(font.key)) {
        Support::logger().error({"Loading invalidated managed font"}, true);
        return std::nullopt;
    }
    if (auto cached = cache_->item(font.id))
        return current(std::move(*cached), font);
    auto bookmark = db->object<ManagedBookmark>(font.bookmark);
    if (!bookmark) {
        Support::logger().error({"Can't get bookmark for managed font", font.id});
        return std::nullopt;
    }
    auto items = loadFiles(loader_, {*bookmark});
    cache_->store(items);
    for (auto& item : items)
        if (item.id() == font.id)
            return std::move(item);
    return std::nullopt;
}

std::vector<FontItem> FontProvider::getFontItems(const ManagedFont& font)
{
    auto db = loader_.database();
    if (!db->isValid<ManagedFont>(font.key)) {
        Support::logger().error({"Loading invalidated managed font"}, true);
        return {};
    }
    auto bookmark = db->object<ManagedBookmark>(font.bookmark);
    if (bookmark) {
        std::vector<FontItem> siblings;
        std::set<std::string> uncached;
        for (const auto& sibling : db->backLinks(ManagedBookmark::fonts, bookmark->key)) {
            if (auto item = cache_->item(sibling.id))
                siblings.push_back(current(std::move(*item), sibling));
            else
                uncached.insert(sibling.id);
        }
        if (uncached.empty())
            return siblings;
        Support::logger().warning({"Unexpected sibling cache mismatch", uncached});
    } else {
        Support::logger().error({"Can't get bookmark for managed font", font.id});
        return {};
    }
    auto items = loadFiles(loader_, {*bookmark});
    cache_->store(items);
    return items;
}

void FontProvider::preload(const std::vector<ManagedFont>& fonts, Completion then)
{
    std::vector<FontItem> cached;
    std::vector<const ManagedFont*> toLoad;
    for (const auto& font : fonts) {
        if (auto item = cache_->item(font.id))
            cached.push_back(current(std::move(*item), font));
        else
            toLoad.push_back(&font);
    }
    if (toLoad.empty()) {
        DispatchQueue::main().async([then = std::move(then), cached = std::move(cached)]() mutable {
            then(std::move(cached));
        });
        return;
    }

    std::vector<std::string> bookmarkIDs;
    {
        std::vector<ObjectKey> keys;
        std::unordered_set<ObjectKey> seen;
        for (const ManagedFont* font : toLoad)
            if (font->bookmark && seen.insert(*font->bookmark).second)
                keys.push_back(*font->bookmark);
        // In one read: a screenful of new cells read one by one at each letter typed.
        for (ManagedBookmark& bookmark : loader_.database()->objects<ManagedBookmark>(keys))
            bookmarkIDs.push_back(std::move(bookmark.id));
    }
    auto bookmarks = ModelResolver(loader_.config()).resolvableBookmarkIDs(std::move(bookmarkIDs));

    // The cache belongs to the main thread: the worker hands its items over
    // through the main queue and goes on at once. It never waits for the
    // main thread, which may itself be waiting, or no longer draining.
    std::weak_ptr<FontCache> cache = cache_;
    stack_->push([loader = loader_, bookmarks = std::move(bookmarks), cached = std::move(cached),
                  then = std::move(then), cache]() mutable {
        std::vector<FontItem> loaded;
        auto resolved = bookmarks.resolve();
        if (auto* records = std::get_if<0>(&resolved)) {
            try {
                loaded = loadFiles(loader, records->toVector());
            } catch (const std::exception& error) {
                Support::logger().error({"Could not load bookmarks", error.what()});
            }
        } else {
            // The completion still comes, with the fonts that were cached.
            Support::logger().error({"Could not load bookmarks"});
        }
        DispatchQueue::main().async([loaded = std::move(loaded), cached = std::move(cached), then = std::move(then),
                                     cache = std::move(cache)]() mutable {
            if (auto shared = cache.lock())
                shared->store(loaded);
            // A face that was cached and loaded again is handed back once,
            // in its fresh form.
            std::unordered_set<std::string> ids;
            std::vector<FontItem> items;
            for (auto& item : loaded)
                if (ids.insert(item.id()).second)
                    items.push_back(std::move(item));
            for (auto& item : cached)
                if (ids.insert(item.id()).second)
                    items.push_back(std::move(item));
            try {
                then(std::move(items));
            } catch (const std::exception& error) {
                // The failure stays with its caller's log.
                Support::logger().error({"Font preload completion failed", error.what()});
            }
        });
    });
}

FontItem FontProvider::placeholderFontItem()
{
    if (auto cached = cache_->item(""))
        return *cached;
    FontItem placeholder = loader_.placeholderItem();
    cache_->store({placeholder});
    return placeholder;
}

} // namespace glyphora
