#pragma once
// A container that shows only those rows of its parent whose font passes a
// predicate, in the parent's order: the list that hides the fonts that
// cannot draw the preview text. It keeps the parent rows that pass and those
// that do not, recomputes both when the parent gains or loses rows (not on
// modifications alone), and reports its changes in its own row numbers
// through its own notifier. A recompute also reports the rows whose verdict
// changed since the last one (left: deleted; joined: inserted), so that the
// reported changes always lead from the old rows to the new. With a family
// list the predicate judges the family's representative font. A change that
// arrives while the rows are recomputed is queued and handled after the
// change being handled. Everything else is read from the parent.
//
// Main thread only. The lists are empty until the parent's initial change.

#include "library/Container.h"
#include "storage/live/CollectionChangeNotifier.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace glyphora {

class Database;

class HidingContainer final : public Container, public std::enable_shared_from_this<HidingContainer> {
public:
    using Predicate = std::function<bool(const ManagedFont&)>;

    // `database` is the instance the parent's fonts are read in; a font
    // deleted from it counts as hidden.
    static std::shared_ptr<HidingContainer> make(std::shared_ptr<Container> parent,
                                                 std::shared_ptr<FontItemConverter> converter, Predicate predicate,
                                                 std::shared_ptr<Database> database);

    std::size_t count() const override { return mapping_.size(); }
    const std::vector<Tag>& providingTags() const override { return parent_->providingTags(); }
    const Ordering& ordering() const override { return parent_->ordering(); }
    bool isGrouping() const override { return parent_->isGrouping(); }
    const std::shared_ptr<Notifier>& notifier() const override { return notifier_; }

    std::optional<FontItem> item(std::size_t row) const override { return parent_->item(mapping_[row]); }
    std::vector<FontItem> items() const override;
    StoredCollection<ManagedFont> managedFonts() const override;
    StoredCollection<ManagedFont> primaries() const override;
    AnyResolvable<StoredCollection<ManagedFont>> resolver() const override;
    ManagedFont managed(std::size_t row) const override { return parent_->managed(mapping_[row]); }
    std::vector<ManagedFont> managedList(std::size_t row) const override { return parent_->managedList(mapping_[row]); }
    void forEachFont(std::size_t row, const std::function<void(const ManagedFont&)>& each) const override
    {
        parent_->forEachFont(mapping_[row], each);
    }
    Match tagMatch(std::size_t row, const Tag& tag) const override { return parent_->tagMatch(mapping_[row], tag); }
    bool isTagged(const ManagedFont& font, const Tag& tag) const override { return parent_->isTagged(font, tag); }
    std::optional<std::size_t> index(const std::string& fontID) const override;
    std::optional<std::size_t> rowOf(const ManagedFont& font) const override;
    void fontItem(const std::vector<std::size_t>& rows, FontItemConverter::Completion completion) const override;
    std::vector<ManagedFont> count(const Tag& taggedWith) const override;
    std::vector<ManagedFont> filtered(const std::unordered_set<std::string>& ids) const override;

    // Parent rows that are hidden, ascending.
    const std::vector<std::size_t>& hidden() const { return hidden_; }

private:
    HidingContainer(std::shared_ptr<Container> parent, std::shared_ptr<FontItemConverter> converter,
                    Predicate predicate, std::shared_ptr<Database> database);

    void refresh();
    void handle(const CollectionChange& change);
    // Handles the changes queued during a recompute, in arrival order.
    void handleScheduled();
    // The position of a parent row among the visible rows.
    std::optional<std::size_t> positionOf(std::size_t parentRow) const;

    std::shared_ptr<Notifier> notifier_;
    CollectionChangeNotifier& changes_;
    Notifier::SubscriptionPtr subscription_;
    std::vector<std::size_t> hidden_;
    // Parent rows that are shown, ascending.
    std::vector<std::size_t> mapping_;
    std::shared_ptr<FontItemConverter> converter_;
    std::shared_ptr<Container> parent_;
    Predicate predicate_;
    std::shared_ptr<Database> database_;
    bool isRefreshing_ = false;
    std::deque<CollectionChange> scheduled_;
};

} // namespace glyphora
