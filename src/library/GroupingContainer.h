#pragma once
// A font list with one row per family over a live result set: the set's fonts
// partitioned by family (fonts without a family form one row, "?"), each row
// shown by the font that stands for its family, and every change of the set
// turned into family-row changes delivered through the container's own
// notifier (see Grouper for the rules).
//
// Main thread only. Empty until the set's first (initial) delivery has been
// grouped: the fonts of an initial delivery are read and grouped on a worker
// (every font of a large library is too much for the main thread), and the
// container takes the groups on and tells its observers once they are back.
// A change of the set that arrives meanwhile has the worker's groups
// discarded and the set read again, so that the groups always match the
// set's positions. observe() starts following the set, holding the container
// weakly, and the observation ends with stopObserving() or when the
// container goes.

#include "library/Container.h"
#include "library/Grouper.h"
#include "storage/live/CollectionChangeNotifier.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/live/FontResults.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace glyphora {

class GroupingContainer final : public Container {
public:
    // Picks the font that stands for a family from its fonts in set order.
    using PrimaryFontRule = std::function<std::optional<ManagedFont>(const std::vector<ManagedFont>&)>;

    // The family's first font, or, for the neutral subordering with a key the
    // store cannot order families by, the font with the smallest neutral value
    // (the earlier one on equal values).
    static PrimaryFontRule primaryFontRule(Ordering::Subordering subordering, Ordering::Key key);
    // The grouping key of a font: its family (one name per stored family), or "?".
    static std::string familyKey(const ManagedFont& font);
    // The fonts of the keys in their order, as Database::objects() reads
    // them, in parts of `fontsPerPart` read at once, each part on a
    // connection of its own: on one thread, the records of a whole large
    // library were most of the wait before its list showed. The parts may
    // see different commits; a font deleted meanwhile is missing, and a
    // change is heard of as any other.
    static std::vector<ManagedFont> readFonts(const DatabaseConfiguration& configuration,
                                              const std::vector<ObjectKey>& keys, std::size_t fontsPerPart = 20'000);

    GroupingContainer(std::vector<Tag> providingTags, Ordering ordering, std::shared_ptr<FontItemConverter> converter,
                      PrimaryFontRule getPrimaryFont, TagChecker tagChecker, std::shared_ptr<FontResults> results);
    ~GroupingContainer() override;

    // Follows the set from now on, with handle() as its callback.
    static void observe(const std::shared_ptr<GroupingContainer>& container);
    void stopObserving();
    // What the set delivered: regroups and reports the rows that changed.
    void handle(const CollectionChange& change);

    std::size_t count() const override { return grouper_.groups().size(); }
    const std::vector<Tag>& providingTags() const override { return providingTags_; }
    const Ordering& ordering() const override { return ordering_; }
    bool isGrouping() const override { return true; }
    const std::shared_ptr<Notifier>& notifier() const override { return notifier_; }

    std::optional<FontItem> item(std::size_t row) const override;
    std::vector<FontItem> items() const override;
    StoredCollection<ManagedFont> managedFonts() const override { return results_->collection(); }
    StoredCollection<ManagedFont> primaries() const override;
    AnyResolvable<StoredCollection<ManagedFont>> resolver() const override { return results_->resolver(); }
    ManagedFont managed(std::size_t row) const override;
    std::vector<ManagedFont> managedList(std::size_t row) const override { return grouper_.groups()[row]; }
    void withFonts(std::size_t row, const std::function<void(const std::vector<ManagedFont>&)>& use) const override
    {
        use(grouper_.groups()[row]);
    }
    void forEachFont(std::size_t row, const std::function<void(const ManagedFont&)>& each) const override
    {
        for (const ManagedFont& font : grouper_.groups()[row])
            each(font);
    }

    // All when every font of the family carries the tag, none when none does, else some.
    Match tagMatch(std::size_t row, const Tag& tag) const override;
    bool isTagged(const ManagedFont& font, const Tag& tag) const override;
    std::optional<std::size_t> index(const std::string& fontID) const override;
    std::optional<std::size_t> rowOf(const ManagedFont& font) const override;
    void fontItem(const std::vector<std::size_t>& rows, FontItemConverter::Completion completion) const override;
    // Every font of each family in which at least one font carries the tag.
    std::vector<ManagedFont> count(const Tag& taggedWith) const override;
    std::vector<ManagedFont> filtered(const std::unordered_set<std::string>& ids) const override
    {
        return results_->fontsWithIDs(ids);
    }

private:
    struct Prefetch;

    Grouper<ManagedFont>::Source source() const;
    // Starts reading every font on workers, for a list of the whole library,
    // while its set reads its first keys; groupInitial() groups from that read.
    void prefetchFonts();
    // The groups of the fonts at `keys` from the fonts read beforehand; none
    // when a key's font is not among them.
    static std::optional<Grouper<ManagedFont>> groupPrefetched(Prefetch& prefetch, const std::vector<ObjectKey>& keys);
    // Reads and groups the set's current fonts on a worker; the groups come
    // back through adoptInitial().
    void groupInitial(const CollectionChange& change, bool again = false);
    void adoptInitial(std::size_t count, Grouper<ManagedFont> grouped, const CollectionChange& change);
    // Groups on this thread, reading the fonts here.
    void regroupHere(const CollectionChange& change);

    std::vector<Tag> providingTags_;
    Ordering ordering_;
    std::shared_ptr<FontItemConverter> converter_;
    PrimaryFontRule getPrimaryFont_;
    TagChecker tagChecker_;
    std::shared_ptr<CollectionChangeNotifier> changeNotifier_;
    std::shared_ptr<Notifier> notifier_;
    std::shared_ptr<FontResults> results_;
    Grouper<ManagedFont> grouper_;
    // Counts the initial groupings started: a worker's groups are taken on
    // only when no change of the set came after the one they were read for.
    std::uint64_t generation_ = 0;
    bool grouping_ = false;
    bool changedWhileGrouping_ = false;
    // A grouping overtaken by a change is tried once more on a worker, then
    // done here: a set that keeps changing would otherwise never be shown.
    bool groupingAgain_ = false;
    // The initial change still owed to the observers while the set waits
    // for the change of a font deleted after its snapshot.
    std::optional<CollectionChange> waitingInitial_;
    // The read of every font begun by observe(), until the first grouping takes it.
    std::shared_ptr<Prefetch> prefetch_;
    // Set by observe(): the worker's groups come back to the container only while it lives.
    std::weak_ptr<GroupingContainer> self_;
};

} // namespace glyphora
