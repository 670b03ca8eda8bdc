#pragma once
// A font list with one row per family over a live result set: the set's fonts
// partitioned by family (fonts without a family form one row, "?"), each row
// shown by the font that stands for its family, and every change of the set
// turned into family-row changes delivered through the container's own
// notifier (see Grouper for the rules).
//
// Main thread only. Empty until the set's first (initial) delivery; observe()
// starts following the set, holding the container weakly, and the
// observation ends with stopObserving() or when the container goes.

#include "library/Container.h"
#include "library/Grouper.h"
#include "storage/CollectionChangeNotifier.h"
#include "storage/FontResults.h"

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

    // All when every font of the family carries the tag, none when none does, else some.
    Match tagMatch(std::size_t row, const Tag& tag) const override;
    bool isTagged(const ManagedFont& font, const Tag& tag) const override;
    std::optional<std::size_t> index(const std::string& fontID) const override;
    void fontItem(const std::vector<std::size_t>& rows, FontItemConverter::Completion completion) const override;
    // Every font of each family in which at least one font carries the tag.
    std::vector<ManagedFont> count(const Tag& taggedWith) const override;
    std::vector<ManagedFont> filtered(const std::unordered_set<std::string>& ids) const override
    {
        return results_->fontsWithIDs(ids);
    }

private:
    Grouper<ManagedFont>::Source source() const;

    std::vector<Tag> providingTags_;
    Ordering ordering_;
    std::shared_ptr<FontItemConverter> converter_;
    PrimaryFontRule getPrimaryFont_;
    TagChecker tagChecker_;
    std::shared_ptr<CollectionChangeNotifier> changeNotifier_;
    std::shared_ptr<Notifier> notifier_;
    std::shared_ptr<FontResults> results_;
    Grouper<ManagedFont> grouper_;
};

} // namespace glyphora
