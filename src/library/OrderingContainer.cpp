#include "library/OrderingContainer.h"

#include "foundation/TextHelpers.h"
#include "library/FontSource.h"
#include "library/GroupingContainer.h"
#include "library/ImportedDirectoryFinder.h"
#include "library/ListKeys.h"
#include "library/PropSorters.h"
#include "library/TagMembers.h"
#include "base/dispatch/DispatchQueue.h"
#include "storage/Database.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedTag.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace glyphora {

OrderingContainer::OrderingContainer(std::shared_ptr<Container> parent, std::unique_ptr<IndexRemapper> remapper,
                                     Ordering ordering, std::function<std::string(const ManagedFont&)> familySortName)
    : remapper_(std::move(remapper)), parent_(std::move(parent)), ordering_(ordering),
      familySortName_(std::move(familySortName)), changeNotifier_(std::make_shared<CollectionChangeNotifier>()),
      notifier_(changeNotifier_)
{
}

std::shared_ptr<OrderingContainer> OrderingContainer::make(std::shared_ptr<Container> parent,
                                                           std::unique_ptr<IndexRemapper> remapper, Ordering ordering,
                                                           std::function<std::string(const ManagedFont&)> familySortName)
{
    std::shared_ptr<OrderingContainer> container(
        new OrderingContainer(std::move(parent), std::move(remapper), ordering, std::move(familySortName)));
    std::weak_ptr<OrderingContainer> weak = container;
    container->self_ = weak;
    container->subscription_ = container->parent_->notifier()->subscribe([weak](const CollectionChange& change) {
        if (auto strong = weak.lock())
            strong->handle(change);
    });
    return container;
}

RemapperSource OrderingContainer::source() const
{
    return {[this] { return parent_->count(); },
            [this](RemapperSource::Index row, const RemapperSource::FontsUse& use) {
                parent_->withFonts(static_cast<std::size_t>(row), use);
            },
            [this](RemapperSource::Index row, bool isNew) {
                const auto parentRow = static_cast<std::size_t>(row);
                if (!isNew)
                    return familySortName_(parent_->managed(parentRow));
                std::string name;
                parent_->withFonts(parentRow, [&](const std::vector<ManagedFont>& fonts) {
                    if (!fonts.empty())
                        name = familySortName_(fonts.front());
                });
                return name;
            },
            [this](const std::function<void(RemapperSource::Index, const std::vector<ManagedFont>&)>& each) {
                parent_->forEachRow([&](std::size_t row, const std::vector<ManagedFont>& fonts) {
                    each(static_cast<RemapperSource::Index>(row), fonts);
                });
            }};
}

void OrderingContainer::handle(const CollectionChange& change)
{
    if (change.isInitial()) {
        rebuildInitial(change);
    } else if (sorting_) {
        changedWhileSorting_ = true;
    } else if (const auto* update = change.asUpdate()) {
        auto rows = remapper_->apply(source(), update->deletions, update->insertions, update->modifications);
        changeNotifier_->notify(CollectionChange::update(std::move(rows)));
    } else {
        // The order stays as it was.
        changeNotifier_->notify(change);
    }
}

namespace {

// The rows of a flat list whose fonts were read beforehand, one font a row,
// each moved out as the sort reads it; the rest of `rows` as given.
RemapperSource everyFontRow(std::vector<ManagedFont>& fonts, RemapperSource rows = {})
{
    rows.count = [n = fonts.size()] { return n; };
    rows.everyRow = [&fonts](const std::function<void(RemapperSource::Index, const std::vector<ManagedFont>&)>& each) {
        std::vector<ManagedFont> one(1);
        for (std::size_t row = 0; row < fonts.size(); ++row) {
            one.front() = std::move(fonts[row]);
            each(static_cast<RemapperSource::Index>(row), one);
        }
    };
    return rows;
}

} // namespace

void OrderingContainer::rebuildInitial(const CollectionChange& change)
{
    // A few hundred rows are read here as quickly as handed to a worker.
    constexpr std::size_t readElsewhereFrom = 256;
    const std::uint64_t generation = ++generation_;
    sorting_ = false;
    changedWhileSorting_ = false;
    auto stored = remapper_->readsFonts() && !self_.expired() ? parent_->storedRows() : std::nullopt;
    if (!stored || stored->keys.size() < readElsewhereFrom) {
        remapper_->rebuild(source());
        changeNotifier_->notify(change);
        return;
    }
    sorting_ = true;
    std::weak_ptr<OrderingContainer> weak = self_;
    // The order is made on the worker too where it reads nothing but the
    // fonts: the main thread then only takes it on.
    auto detached = std::make_shared<std::unique_ptr<IndexRemapper>>(remapper_->detachedCopy());
    DispatchQueue::global(QualityOfService::userInitiated).async([weak, generation, change, detached,
                                                                  stored = std::move(*stored)] {
        std::vector<ManagedFont> fonts;
        try {
            // In parts, each on a connection of its own.
            fonts = GroupingContainer::readFonts(stored.configuration, stored.keys, 2'500);
        } catch (...) {
            // The main thread reads the rows itself, and meets the failure there.
            fonts.clear();
        }
        const std::size_t read = fonts.size();
        if (*detached && read == stored.keys.size()) {
            (*detached)->rebuild(everyFontRow(fonts));
            // Ten thousand fonts are let go here, not on the main thread.
            fonts = {};
        } else {
            detached->reset();
        }
        auto kept = std::make_shared<std::vector<ManagedFont>>(std::move(fonts));
        DispatchQueue::main().async([weak, generation, change, kept, detached, read, count = stored.keys.size()] {
            auto self = weak.lock();
            if (self && generation == self->generation_)
                self->adoptInitial(std::move(*kept), std::move(*detached), read, count, change);
        });
    });
}

void OrderingContainer::adoptInitial(std::vector<ManagedFont> fonts, std::unique_ptr<IndexRemapper> sorted,
                                     std::size_t read, std::size_t count, const CollectionChange& change)
{
    sorting_ = false;
    // A change that came meanwhile, or a font deleted before the read, leaves
    // the fonts read apart from the rows: the rows are read as they stand.
    const bool current = !std::exchange(changedWhileSorting_, false) && read == count && parent_->count() == count;
    if (current && sorted) {
        remapper_ = std::move(sorted);
    } else if (current) {
        remapper_->rebuild(everyFontRow(fonts, source()));
    } else {
        remapper_->rebuild(source());
    }
    changeNotifier_->notify(change);
}

std::vector<FontItem> OrderingContainer::items() const
{
    std::vector<FontItem> converted;
    for (std::size_t row = 0; row < count(); ++row)
        if (auto item = this->item(row))
            converted.push_back(std::move(*item));
    return converted;
}

StoredCollection<ManagedFont> OrderingContainer::primaries() const
{
    const auto parentPrimaries = parent_->primaries();
    std::vector<ManagedFont> fonts;
    fonts.reserve(count());
    for (std::size_t row = 0; row < count(); ++row)
        fonts.push_back(parentPrimaries[parentIndex(row)]);
    return StoredCollection<ManagedFont>(std::move(fonts));
}

std::optional<std::size_t> OrderingContainer::orderedRow(
    const std::function<std::optional<std::size_t>()>& parentRow) const
{
    // Until the order has its rows, the parent is not asked.
    if (count() == 0)
        return std::nullopt;
    const auto found = parentRow();
    return found ? std::optional<std::size_t>(indexForParentIndex(*found)) : std::nullopt;
}

std::optional<std::size_t> OrderingContainer::index(const std::string& fontID) const
{
    return orderedRow([&] { return parent_->index(fontID); });
}

std::optional<std::size_t> OrderingContainer::rowOf(const ManagedFont& font) const
{
    return orderedRow([&] { return parent_->rowOf(font); });
}

void OrderingContainer::fontItem(const std::vector<std::size_t>& rows, FontItemConverter::Completion completion) const
{
    std::vector<std::size_t> parentRows;
    parentRows.reserve(rows.size());
    for (std::size_t row : rows)
        parentRows.push_back(parentIndex(row));
    parent_->fontItem(parentRows, std::move(completion));
}

void OrderingContainer::fontItem(const std::vector<std::size_t>& rows, const std::vector<ManagedFont>& fonts,
                                 FontItemConverter::Completion completion) const
{
    std::vector<std::size_t> parentRows;
    parentRows.reserve(rows.size());
    for (std::size_t row : rows)
        parentRows.push_back(parentIndex(row));
    parent_->fontItem(parentRows, fonts, std::move(completion));
}

std::uint64_t randomOrderSeed(const std::vector<Tag>& providingTags, std::uint64_t storageSeed)
{
    std::vector<std::string> ids;
    for (const auto& tag : providingTags)
        ids.push_back(tag.id());
    std::sort(ids.begin(), ids.end());
    std::string joined;
    for (const auto& id : ids)
        joined += id;
    return storageSeed * static_cast<std::uint64_t>(djb2hash(joined));
}


std::shared_ptr<Container> makeOrderedContainer(std::shared_ptr<Container> base, const Ordering& ordering,
                                                std::shared_ptr<Database> database, TagChecker carriesTag,
                                                OrderingSources sources)
{
    const ListKey& row = listKey(ordering.key);
    if (row.storeSorted)
        return base; // the store returns these in order
    auto familySortName = [database](const ManagedFont& font) {
        auto family = database->object(font.family);
        return family ? family->sortName : std::string();
    };
    if (row.isRandom())
        return OrderingContainer::make(
            base,
            std::make_unique<ShufflingIndexRemapper>(randomOrderSeed(base->providingTags(), Ordering::randomSeed())),
            ordering, familySortName);

    SortContext context;
    context.database = database;
    context.ascending = ordering.ascending;
    context.carries = std::move(carriesTag);
    if (row.tags) {
        // Asking the tag storage font by font costs a query per font and tag;
        // a whole sort reads the members of the key's tags once instead.
        auto members = std::make_shared<TagMembers>(database, std::move(context.carries), row.tags());
        context.carries = [members](const ManagedFont& font, const Tag& tag) { return members->carries(font, tag); };
        context.readTags = [members] { members->read(); };
    }
    if (row.needs & ListKey::systemFonts) {
        if (!sources.isSystemFile)
            throw std::invalid_argument("no in-memory order for the key " + std::string(row.rawValue) +
                                        " without a system-font test");
        // Protection is a property of the folder: ask once per folder.
        auto byFolder = std::make_shared<std::unordered_map<std::string, bool>>();
        context.isSystemFont = [database, byFolder, test = std::move(sources.isSystemFile)](const ManagedFont& font) {
            const auto url = font.fileURL(*database);
            if (!url)
                return false;
            const std::string folder = url->parent_path().string();
            auto known = byFolder->find(folder);
            if (known == byFolder->end())
                known = byFolder->emplace(folder, test(*url)).first;
            return known->second;
        };
    }
    if (row.needs & ListKey::sources) {
        if (!sources.dirFinder)
            throw std::invalid_argument("no in-memory order for the key " + std::string(row.rawValue) +
                                        " without the linked folders");
        auto finder = sources.dirFinder;
        context.source = [finder, database](const ManagedFont& font) { return findSource(*finder, font, *database).tag; };
        context.place = [finder](const Tag& tag) -> std::optional<std::size_t> {
            const auto& places = finder->tagSort();
            auto found = places.find(tag.id());
            return found == places.end() ? std::nullopt : std::optional(found->second);
        };
    }
    auto remapper = std::visit(
        [](auto sorter) -> std::unique_ptr<IndexRemapper> {
            return std::make_unique<SortingIndexRemapper<decltype(sorter)>>(std::move(sorter));
        },
        *row.makeSorter(context));
    return OrderingContainer::make(base, std::move(remapper), ordering, familySortName);
}

} // namespace glyphora
