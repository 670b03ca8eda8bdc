#pragma once
// A container without fonts that never changes: the list of a source that
// has nothing to show (a font without a family, a store that gave no
// result), and the list every font view starts from before its loader has
// a result. Everything it answers is fixed when it is made; its notifier
// takes subscriptions and never calls them.

#include "library/Container.h"

namespace glyphora {

class EmptyContainer final : public Container {
public:
    // A notifier with nothing to tell: a subscription's handler is never called.
    class EmptyNotifier final : public Notifier {
    public:
        [[nodiscard]] SubscriptionPtr subscribe(Callback) override
        {
            return std::make_shared<Subscription<CollectionChange>>([](const CollectionChange&) {});
        }
    };

    explicit EmptyContainer(Ordering ordering = {}, std::vector<Tag> providingTags = {},
                            StoredCollection<ManagedFont> primaries = {})
        : providingTags_(std::move(providingTags)), ordering_(std::move(ordering)), primaries_(std::move(primaries))
    {
    }

    // What the storage facade answers when the store gives no result set: no
    // tags, the random order, no primaries.
    static std::shared_ptr<EmptyContainer> fallback()
    {
        return std::make_shared<EmptyContainer>(Ordering{Ordering::Key::random, true});
    }

    std::size_t count() const override { return 0; }
    const std::vector<Tag>& providingTags() const override { return providingTags_; }
    const Ordering& ordering() const override { return ordering_; }
    bool isGrouping() const override { return false; }
    const std::shared_ptr<Notifier>& notifier() const override { return notifier_; }
    std::optional<FontItem> item(std::size_t) const override { return std::nullopt; }
    std::vector<FontItem> items() const override { return {}; }
    StoredCollection<ManagedFont> managedFonts() const override { return {}; }
    StoredCollection<ManagedFont> primaries() const override { return primaries_; }
    AnyResolvable<StoredCollection<ManagedFont>> resolver() const override
    {
        return AnyResolvable<StoredCollection<ManagedFont>>(DatabaseObjectResolver<ManagedFont>({}));
    }
    // A new, unsaved font for any row: callers respect count(), and one that
    // does not gets a record that matches nothing stored.
    ManagedFont managed(std::size_t) const override { return {}; }
    std::vector<ManagedFont> managedList(std::size_t) const override { return {}; }
    Match tagMatch(std::size_t, const Tag&) const override { return Match::none; }
    bool isTagged(const ManagedFont&, const Tag&) const override { return false; }
    std::optional<std::size_t> index(const std::string&) const override { return std::nullopt; }
    // The completion runs at once, with no items.
    void fontItem(const std::vector<std::size_t>&, FontItemConverter::Completion completion) const override;
    std::vector<ManagedFont> count(const Tag&) const override { return {}; }
    std::vector<ManagedFont> filtered(const std::unordered_set<std::string>&) const override { return {}; }

private:
    std::vector<Tag> providingTags_;
    Ordering ordering_;
    StoredCollection<ManagedFont> primaries_;
    std::shared_ptr<Notifier> notifier_ = std::make_shared<EmptyNotifier>();
};

} // namespace glyphora
