#pragma once
// The one object through which the user interface reaches the library: it
// owns the opened store, the font repository, the font cache and the font
// provider with its loader, and it makes the font containers that the lists
// and the detail view show. The coordinator makes one at start-up, right
// after opening the store, and keeps it for the run; it and its containers
// belong to the main thread.
//
// Containers hold the facade weakly: they stay usable after it is gone, and
// their tag checker then answers no.

#include "library/Container.h"
#include "library/FontCache.h"
#include "library/FontProvider.h"
#include "locations/BookmarkManager.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedTag.h"
#include "storage/migrations/PersistentStore.h"
#include "storage/Query.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class CharacterSetCache;

class MainStorage : public std::enable_shared_from_this<MainStorage> {
public:
    // What the facade asks of the tag storage, the tag attacher and the list
    // orderings.
    class TagQueries {
    public:
        virtual ~TagQueries() = default;
        // The stored tag that stands for the tag; none when it has none.
        virtual std::optional<ManagedTag> storedTag(const Tag& tag) = 0;
        // The predicate over stored fonts that selects the fonts of the tag
        // alone, without filters.
        virtual StorePredicate predicate(const Tag& tag) = 0;
        // Whether the stored font belongs to the tag.
        virtual bool font(const ManagedFont& font, const Tag& hasTag) = 0;
        // The list ordering the user chose last.
        virtual Ordering savedOrdering() = 0;
        // How the store sorts a family: by name, ascending, its styles in
        // order of appearance.
        virtual std::vector<SortDescriptor> familySort() = 0;
    };

    // The library's one store for the process, made on first use with the
    // user's scripts folder (or none when that cannot be made).
    static PersistentStore& sharedPersistentStore();

    // Over the opened store. Without tag queries, the tag storage over the
    // store's tag and folder repositories, the tag attacher and the saved
    // list orderings answer. Without a bookmark manager, font files are
    // reached through one over the store's bookmarks that tells the shared
    // location accessor about linked folders that moved.
    static std::shared_ptr<MainStorage> make(std::shared_ptr<PersistentStore::Store> store,
                                             std::shared_ptr<TagQueries> tags = nullptr,
                                             std::shared_ptr<BookmarkManager> bookmarkManager = nullptr);

    const std::shared_ptr<PersistentStore::Store>& store() const { return store_; }
    const std::shared_ptr<FontRepo>& fontRepo() const { return fontRepo_; }
    const std::shared_ptr<TagQueries>& tagStorage() const { return tags_; }
    const std::shared_ptr<FontProvider>& fontProvider() const { return fontProvider_; }
    const std::shared_ptr<FontCache>& fontCache() const { return fontCache_; }
    const std::shared_ptr<BookmarkManager>& bookmarkManager() const { return bookmarkManager_; }

    // The fonts of a tag: the fonts attached to its stored tag, or, when it
    // has none or `forcePredicate` is set, the fonts its predicate selects.
    std::shared_ptr<Container> makeContainer(const Tag& tag, bool forcePredicate = false);
    // The one font with this id, without providing tags.
    std::shared_ptr<Container> makeResultsContainer(const std::string& fontID);
    // The fonts of the font's family in the family's order; an empty
    // container when the font has no family.
    std::shared_ptr<Container> makeFamilyContainer(const std::string& fontID);

    // The container itself when the text has no character, else a
    // container over it that shows only the fonts that can draw the text.
    std::shared_ptr<Container> makeHidingContainer(std::shared_ptr<Container> container, const std::string& text);

    // Whether the stored font's face has a glyph for every Unicode scalar of
    // the text; false when its item cannot be had, or the facade is gone.
    // What a list that hides fonts with missing glyphs keeps. Character sets
    // come from the facade's cache, kept per font and digest.
    std::function<bool(const ManagedFont&)> drawsText(std::string text) const;

    Ordering ordering() const { return tags_->savedOrdering(); }

private:
    MainStorage() = default;
    TagChecker tagChecker() const;

    std::shared_ptr<PersistentStore::Store> store_;
    std::shared_ptr<TagQueries> tags_;
    std::shared_ptr<FontRepo> fontRepo_;
    std::shared_ptr<FontCache> fontCache_;
    std::shared_ptr<BookmarkManager> bookmarkManager_;
    std::shared_ptr<FontProvider> fontProvider_;
    std::shared_ptr<CharacterSetCache> characterSets_;
};

} // namespace glyphora
