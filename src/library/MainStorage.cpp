#include "library/MainStorage.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "library/EmptyContainer.h"
#include "library/CharacterSetCache.h"
#include "library/HidingContainer.h"
#include "library/ResultsContainer.h"
#include "library/TagAttacher.h"
#include "library/TagContainer.h"
#include "library/TagStorage.h"
#include "locations/LocationAccessor.h"
#include "platform/facilities/fonts/FontFace.h"
#include "base/paths/Paths.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/live/DatabaseNotifier.h"

#include <mutex>

namespace glyphora {

namespace {

// Every list the facade makes carries the random order until the list
// loader sorts it.
const Ordering randomOrder{Ordering::Key::random, true};

// The library's own answers: the tag storage, the tag attacher and the
// list orderings.
class LibraryTagQueries final : public MainStorage::TagQueries {
public:
    explicit LibraryTagQueries(const PersistentStore::Store& store)
        : storage_(store.tagRepo(), store.dirRepo())
    {
    }
    std::optional<ManagedTag> storedTag(const Tag& tag) override { return storage_.getManagedTag(tag); }
    StorePredicate predicate(const Tag& tag) override { return attacher_.predicate({tag}).value_or(StorePredicate()); }
    bool font(const ManagedFont& font, const Tag& hasTag) override { return storage_.font(font, hasTag); }
    Ordering savedOrdering() override { return Ordering::saved(); }
    std::vector<SortDescriptor> familySort() override
    {
        return Ordering{Ordering::Key::name, true}.sortDescriptors(Ordering::Subordering::appearance);
    }

private:
    TagStorage storage_;
    TagAttacher attacher_;
};

} // namespace

PersistentStore& MainStorage::sharedPersistentStore()
{
    static std::once_flag once;
    static PersistentStore* store = nullptr;
    std::call_once(once, [] {
        std::optional<std::filesystem::path> scripts;
        try {
            scripts = paths::scripts();
        } catch (const std::exception& error) {
            Support::logger().error({"Could not get script directory", error.what()});
        }
        store = new PersistentStore(scripts); // lives for the whole process
    });
    return *store;
}

std::shared_ptr<MainStorage> MainStorage::make(std::shared_ptr<PersistentStore::Store> store,
                                               std::shared_ptr<TagQueries> tags,
                                               std::shared_ptr<BookmarkManager> bookmarkManager)
{
    std::shared_ptr<MainStorage> storage(new MainStorage());
    storage->store_ = std::move(store);
    storage->tags_ = tags ? std::move(tags) : std::make_shared<LibraryTagQueries>(*storage->store_);
    storage->fontRepo_ = storage->store_->fontRepo();
    storage->fontCache_ = std::make_shared<FontCache>();
    const DatabaseConfiguration config = storage->store_->db()->configuration();
    if (!bookmarkManager)
        bookmarkManager = std::make_shared<BookmarkManager>(BookmarkManager::make(
            std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>(), config),
            LocationAccessor::shared()));
    storage->bookmarkManager_ = std::move(bookmarkManager);
    storage->fontProvider_ =
        std::make_shared<FontProvider>(FontLoader(storage->bookmarkManager_, config), storage->fontCache_);
    storage->characterSets_ = std::make_shared<CharacterSetCache>(
        [provider = std::weak_ptr<FontProvider>(storage->fontProvider_)](const ManagedFont& font)
            -> std::optional<CharacterSet> {
            auto held = provider.lock();
            auto item = held ? held->getFontItem(font) : std::nullopt;
            if (!item)
                return std::nullopt;
            if (!item->hasFont() || item->descriptor().hasEmptyCharacterSet)
                return CharacterSet(); // a placeholder covers nothing
            return item->withFont([](const FontFace& face) { return face.characterSet(); });
        });
    return storage;
}

TagChecker MainStorage::tagChecker() const
{
    return [storage = weak_from_this()](const ManagedFont& font, const Tag& tag) {
        auto held = storage.lock();
        return held && held->tags_->font(font, tag);
    };
}

std::shared_ptr<Container> MainStorage::makeContainer(const Tag& tag, bool forcePredicate)
{
    if (!forcePredicate) {
        if (auto stored = tags_->storedTag(tag)) {
            auto results = fontRepo_->results(*stored);
            return std::make_shared<TagContainer>(false, std::vector<Tag>{tag}, randomOrder, results->notifier(),
                                                  results, fontProvider_, tagChecker());
        }
    }
    auto results = fontRepo_->results(tags_->predicate(tag));
    return std::make_shared<ResultsContainer>(std::vector<Tag>{tag}, randomOrder, results->notifier(), results,
                                              fontProvider_, tagChecker());
}

std::shared_ptr<Container> MainStorage::makeResultsContainer(const std::string& fontID)
{
    auto results = fontRepo_->results(fontID);
    return std::make_shared<ResultsContainer>(std::vector<Tag>{}, randomOrder, results->notifier(), results,
                                              fontProvider_, tagChecker());
}

std::shared_ptr<Container> MainStorage::makeFamilyContainer(const std::string& fontID)
{
    auto results = fontRepo_->familyResults(fontID, tags_->familySort());
    if (!results)
        return EmptyContainer::fallback();
    return std::make_shared<ResultsContainer>(std::vector<Tag>{}, Ordering{Ordering::Key::name, true}, results->notifier(),
                                              results, fontProvider_, tagChecker());
}

std::shared_ptr<Container> MainStorage::makeHidingContainer(std::shared_ptr<Container> container,
                                                            const std::string& text)
{
    if (text.empty())
        return container;
    return HidingContainer::make(std::move(container), fontProvider_, drawsText(text), store_->db());
}

std::function<bool(const ManagedFont&)> MainStorage::drawsText(std::string text) const
{
    return [storage = weak_from_this(), text = std::move(text)](const ManagedFont& font) {
        auto held = storage.lock();
        // The item comes from the provider's cache; the character set, which
        // a recompute of every row would otherwise copy out of each face
        // again, from the facade's.
        return held && held->fontProvider_->getFontItem(font) && held->characterSets_->covers(font, text);
    };
}

} // namespace glyphora
