#pragma once
// A font list whose rows a test sets (one font per row) and whose changes
// it delivers at will, for the lists built over another list.

#include "library/Container.h"
#include "library/EmptyContainer.h"
#include "storage/live/CollectionChangeNotifier.h"

#include <memory>
#include <string>
#include <vector>

namespace glyphora::testing {

// A parent whose rows a test sets and whose changes it delivers at will.
class ScriptedContainer final : public Container {
public:
    std::vector<ManagedFont> rows;
    std::shared_ptr<Notifier> changeNotifier = std::make_shared<CollectionChangeNotifier>();

    void deliver(const CollectionChange& change) { static_cast<CollectionChangeNotifier&>(*changeNotifier).notify(change); }

    std::size_t count() const override { return rows.size(); }
    const std::vector<Tag>& providingTags() const override { return tags_; }
    const Ordering& ordering() const override { return ordering_; }
    bool isGrouping() const override { return false; }
    const std::shared_ptr<Notifier>& notifier() const override { return changeNotifier; }
    std::optional<FontItem> item(std::size_t) const override { return std::nullopt; }
    std::vector<FontItem> items() const override { return {}; }
    StoredCollection<ManagedFont> managedFonts() const override { return StoredCollection<ManagedFont>(rows); }
    StoredCollection<ManagedFont> primaries() const override { return StoredCollection<ManagedFont>(rows); }
    AnyResolvable<StoredCollection<ManagedFont>> resolver() const override { return empty_.resolver(); }
    ManagedFont managed(std::size_t row) const override { return rows[row]; }
    std::vector<ManagedFont> managedList(std::size_t row) const override { return {rows[row]}; }
    Match tagMatch(std::size_t, const Tag&) const override { return Match::none; }
    bool isTagged(const ManagedFont&, const Tag&) const override { return false; }
    std::optional<std::size_t> index(const std::string& id) const override
    {
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row].id == id)
                return row;
        return std::nullopt;
    }
    void fontItem(const std::vector<std::size_t>&, FontItemConverter::Completion) const override {}
    std::vector<ManagedFont> count(const Tag&) const override { return {}; }
    std::vector<ManagedFont> filtered(const std::unordered_set<std::string>&) const override { return {}; }

private:
    std::vector<Tag> tags_;
    Ordering ordering_;
    EmptyContainer empty_;
};


} // namespace glyphora::testing
