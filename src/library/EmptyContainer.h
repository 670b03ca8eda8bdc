#pragma once
// A container without fonts whose notifier never delivers: the list of a
// source that has nothing to show (a font without a family, for one).

#include "library/Container.h"

namespace glyphora {

class EmptyContainer final : public Container {
public:
    explicit EmptyContainer(Ordering ordering = {}) : ordering_(std::move(ordering)) {}

    std::size_t count() const override { return 0; }
    const std::vector<Tag>& providingTags() const override { return providingTags_; }
    const Ordering& ordering() const override { return ordering_; }
    bool isGrouping() const override { return false; }
    const std::shared_ptr<Notifier>& notifier() const override { return notifier_; }
    std::optional<FontItem> item(std::size_t) const override { return std::nullopt; }
    std::vector<FontItem> items() const override { return {}; }
    StoredCollection<ManagedFont> managedFonts() const override { return {}; }
    StoredCollection<ManagedFont> primaries() const override { return {}; }
    AnyResolvable<StoredCollection<ManagedFont>> resolver() const override
    {
        return AnyResolvable<StoredCollection<ManagedFont>>(RealmObjectResolver<ManagedFont>({}));
    }
    // There is no row: callers respect count().
    ManagedFont managed(std::size_t) const override { return {}; }
    std::vector<ManagedFont> managedList(std::size_t) const override { return {}; }
    Match tagMatch(std::size_t, const Tag&) const override { return Match::none; }
    bool isTagged(const ManagedFont&, const Tag&) const override { return false; }
    std::optional<std::size_t> index(const std::string&) const override { return std::nullopt; }
    void fontItem(const std::vector<std::size_t>&, FontItemConverter::Completion completion) const override;
    std::vector<ManagedFont> count(const Tag&) const override { return {}; }
    std::vector<ManagedFont> filtered(const std::unordered_set<std::string>&) const override { return {}; }

private:
    std::vector<Tag> providingTags_;
    Ordering ordering_;
    std::shared_ptr<Notifier> notifier_ = std::make_shared<SimpleChangeNotifier>();
};

} // namespace glyphora
