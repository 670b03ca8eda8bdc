#pragma once
// A font list that shows the rows of another container, its parent, in its
// own order without copying them: an index remapper turns display rows into
// parent rows and back, and every change the parent reports is turned into
// display-row changes delivered through the container's own notifier
// (deletions and modifications ascending, as rows before the change;
// insertions ascending, as rows after it).
//
// Main thread only. Empty until the parent's first initial delivery; the
// container follows the parent while it lives (the subscription holds it weakly).

#include "library/Container.h"
#include "library/PropSortRemapper.h"
#include "library/RandomRemapper.h"
#include "storage/live/CollectionChangeNotifier.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace glyphora {

class Database;
class ImportedDirectoryFinder;

class IndexRemapper {
public:
    using Index = CollectionChange::Index;
    virtual ~IndexRemapper() = default;
    virtual Index count() const = 0;
    virtual Index map(Index row) const = 0;
    virtual Index reverse(Index parentRow) const = 0;
    // The parent's rows anew.
    virtual void rebuild(const RemapperSource& source) = 0;
    // Whether rebuild() reads the rows' fonts (a sort does, a shuffle does not).
    virtual bool readsFonts() const { return true; }
    // An empty remapper of the same order that may be rebuilt on another
    // thread, then take this one's place; none when the order asks the
    // store or shared state while it sorts.
    virtual std::unique_ptr<IndexRemapper> detachedCopy() const { return nullptr; }
    // A parent update in parent rows, answered in display rows.
    virtual CollectionChange::Update apply(const RemapperSource& source, const std::vector<Index>& deletions,
                                           const std::vector<Index>& insertions,
                                           const std::vector<Index>& modifications) = 0;
};

template <typename Sorter>
class SortingIndexRemapper final : public IndexRemapper {
public:
    explicit SortingIndexRemapper(Sorter sorter) : remapper_(std::move(sorter)) {}
    Index count() const override { return remapper_.count(); }
    Index map(Index row) const override { return remapper_.map(row); }
    Index reverse(Index parentRow) const override { return remapper_.reverse(parentRow); }
    void rebuild(const RemapperSource& source) override { remapper_.rebuild(source); }
    std::unique_ptr<IndexRemapper> detachedCopy() const override
    {
        if constexpr (requires { Sorter::sortsOnAnyThread; })
            return std::make_unique<SortingIndexRemapper>(remapper_.sorter());
        else
            return nullptr;
    }
    CollectionChange::Update apply(const RemapperSource& source, const std::vector<Index>& deletions,
                                   const std::vector<Index>& insertions,
                                   const std::vector<Index>& modifications) override
    {
        return remapper_.apply(source, deletions, insertions, modifications);
    }

private:
    PropSortRemapper<Sorter> remapper_;
};

class ShufflingIndexRemapper final : public IndexRemapper {
public:
    explicit ShufflingIndexRemapper(std::uint64_t seed) : remapper_(RandomRemapper::generator(seed)) {}
    Index count() const override { return remapper_.count(); }
    Index map(Index row) const override { return remapper_.map(row); }
    Index reverse(Index parentRow) const override { return remapper_.reverse(parentRow); }
    void rebuild(const RemapperSource& source) override { remapper_.reset(static_cast<Index>(source.count())); }
    bool readsFonts() const override { return false; }
    CollectionChange::Update apply(const RemapperSource&, const std::vector<Index>& deletions,
                                   const std::vector<Index>& insertions,
                                   const std::vector<Index>& modifications) override
    {
        return remapper_.apply(deletions, insertions, modifications);
    }

private:
    RandomRemapper remapper_;
};

class OrderingContainer final : public Container {
public:
    // Starts following the parent's changes at once. `familySortName` gives
    // the family sort name of a font ("" without a family): new rows that sort
    // equal to others are placed by it.
    static std::shared_ptr<OrderingContainer> make(std::shared_ptr<Container> parent,
                                                   std::unique_ptr<IndexRemapper> remapper, Ordering ordering,
                                                   std::function<std::string(const ManagedFont&)> familySortName);

    std::size_t parentIndex(std::size_t row) const
    {
        return static_cast<std::size_t>(remapper_->map(static_cast<IndexRemapper::Index>(row)));
    }
    std::size_t indexForParentIndex(std::size_t parentRow) const
    {
        return static_cast<std::size_t>(remapper_->reverse(static_cast<IndexRemapper::Index>(parentRow)));
    }

    std::size_t count() const override { return static_cast<std::size_t>(remapper_->count()); }
    const std::vector<Tag>& providingTags() const override { return parent_->providingTags(); }
    const Ordering& ordering() const override { return ordering_; }
    bool isGrouping() const override { return parent_->isGrouping(); }
    const std::shared_ptr<Notifier>& notifier() const override { return notifier_; }

    std::optional<FontItem> item(std::size_t row) const override { return parent_->item(parentIndex(row)); }
    std::vector<FontItem> items() const override;
    StoredCollection<ManagedFont> managedFonts() const override { return parent_->managedFonts(); }
    StoredCollection<ManagedFont> primaries() const override;
    AnyResolvable<StoredCollection<ManagedFont>> resolver() const override { return parent_->resolver(); }
    ManagedFont managed(std::size_t row) const override { return parent_->managed(parentIndex(row)); }
    void forRows(const std::vector<std::size_t>& rows,
                 const std::function<void(std::size_t row, const std::vector<ManagedFont>&)>& each) const override
    {
        std::vector<std::size_t> parentRows;
        parentRows.reserve(rows.size());
        for (const std::size_t row : rows)
            parentRows.push_back(parentIndex(row));
        std::size_t at = 0;
        parent_->forRows(parentRows, [&](std::size_t, const std::vector<ManagedFont>& fonts) { each(rows[at++], fonts); });
    }
    std::vector<ManagedFont> managedList(std::size_t row) const override
    {
        return parent_->managedList(parentIndex(row));
    }
    void forEachFont(std::size_t row, const std::function<void(const ManagedFont&)>& each) const override
    {
        parent_->forEachFont(parentIndex(row), each);
    }

    Match tagMatch(std::size_t row, const Tag& tag) const override { return parent_->tagMatch(parentIndex(row), tag); }
    bool isTagged(const ManagedFont& font, const Tag& tag) const override { return parent_->isTagged(font, tag); }
    std::optional<std::size_t> index(const std::string& fontID) const override;
    std::optional<std::size_t> rowOf(const ManagedFont& font) const override;
    void fontItem(const std::vector<std::size_t>& rows, FontItemConverter::Completion completion) const override;
    void fontItem(const std::vector<std::size_t>& rows, const std::vector<ManagedFont>& fonts,
                  FontItemConverter::Completion completion) const override;
    std::vector<ManagedFont> count(const Tag& taggedWith) const override { return parent_->count(taggedWith); }
    std::vector<ManagedFont> filtered(const std::unordered_set<std::string>& ids) const override
    {
        return parent_->filtered(ids);
    }

    // What the parent delivered: remaps and reports the display rows that changed.
    void handle(const CollectionChange& change);

private:
    // The row of the parent's row that `parentRow` finds, if any.
    std::optional<std::size_t> orderedRow(const std::function<std::optional<std::size_t>()>& parentRow) const;
    OrderingContainer(std::shared_ptr<Container> parent, std::unique_ptr<IndexRemapper> remapper, Ordering ordering,
                      std::function<std::string(const ManagedFont&)> familySortName);
    RemapperSource source() const;
    // Orders the parent's rows anew, then tells the observers. A list that
    // reads its fonts from the store as asked has them read on workers
    // first: ten thousand rows read one by one held the window up.
    void rebuildInitial(const CollectionChange& change);
    // `sorted`: the order made on the worker from the fonts read there
    // (`fonts` is then empty); `read`: how many fonts were read.
    void adoptInitial(std::vector<ManagedFont> fonts, std::unique_ptr<IndexRemapper> sorted, std::size_t read,
                      std::size_t count, const CollectionChange& change);

    std::unique_ptr<IndexRemapper> remapper_;
    std::shared_ptr<Container> parent_;
    Ordering ordering_;
    std::function<std::string(const ManagedFont&)> familySortName_;
    std::shared_ptr<CollectionChangeNotifier> changeNotifier_;
    std::shared_ptr<Notifier> notifier_;
    Notifier::SubscriptionPtr subscription_;
    std::weak_ptr<OrderingContainer> self_;
    // Counts the initial orderings begun: fonts read on a worker are taken
    // on only for the latest.
    std::uint64_t generation_ = 0;
    bool sorting_ = false;
    // A change of the parent came while its fonts were being read: the
    // observers, who have had no initial yet, hear of the rows as they
    // stand once the order is made.
    bool changedWhileSorting_ = false;
};

// The seed of a random list order: the storage's random seed times the DJB2
// hash of the providing tags' ids, sorted and joined (wrapping), so the same
// tags give the same order until the user draws a new random order.
std::uint64_t randomOrderSeed(const std::vector<Tag>& providingTags, std::uint64_t storageSeed);

// What the activation and location orders read besides the store.
struct OrderingSources {
    // The linked folders, for the location order.
    std::shared_ptr<ImportedDirectoryFinder> dirFinder;
    // Whether a file is a protected system font (the font registry's answer),
    // for the activation order. Asked once per folder and list.
    std::function<bool(const std::filesystem::path&)> isSystemFile;
};

// The list a loader shows for a base container: the base itself for the keys
// the store sorts by (name, path, imported), else an OrderingContainer over it
// with the key's in-memory order. `carriesTag` answers whether a font carries
// a tag, as the tag storage does. Throws std::invalid_argument for the
// location order without a directory finder and for the activation order
// without a system-font test.
std::shared_ptr<Container> makeOrderedContainer(std::shared_ptr<Container> base, const Ordering& ordering,
                                                std::shared_ptr<Database> database, TagChecker carriesTag,
                                                OrderingSources sources = {});

} // namespace glyphora
