#include "library/HidingContainer.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "storage/Database.h"
#include "storage/live/ModelResolver.h"

#include <algorithm>

namespace glyphora {

namespace {

std::string describe(const CollectionChange& change)
{
    if (change.isInitial())
        return "initial";
    if (const auto* update = change.asUpdate())
        return "update(" + std::to_string(update->deletions.size()) + " deleted, " +
               std::to_string(update->insertions.size()) + " inserted, " +
               std::to_string(update->modifications.size()) + " modified)";
    return "error";
}

} // namespace

HidingContainer::HidingContainer(std::shared_ptr<Container> parent, std::shared_ptr<FontItemConverter> converter,
                                 Predicate predicate, std::shared_ptr<Database> database)
    : notifier_(std::make_shared<CollectionChangeNotifier>()),
      changes_(static_cast<CollectionChangeNotifier&>(*notifier_)), converter_(std::move(converter)),
      parent_(std::move(parent)), predicate_(std::move(predicate)), database_(std::move(database))
{
}

std::shared_ptr<HidingContainer> HidingContainer::make(std::shared_ptr<Container> parent,
                                                       std::shared_ptr<FontItemConverter> converter,
                                                       Predicate predicate, std::shared_ptr<Database> database)
{
    std::shared_ptr<HidingContainer> container(
        new HidingContainer(std::move(parent), std::move(converter), std::move(predicate), std::move(database)));
    std::weak_ptr<HidingContainer> weak = container;
    container->subscription_ = container->parent_->notifier()->subscribe([weak](const CollectionChange& change) {
        if (auto held = weak.lock())
            held->handle(change);
    });
    return container;
}

void HidingContainer::refresh()
{
    if (isRefreshing_)
        return;
    isRefreshing_ = true;
    hidden_.clear();
    mapping_.clear();
    const std::size_t rows = parent_->count();
    mapping_.reserve(rows);
    std::vector<std::optional<ManagedFont>> fonts;
    fonts.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        try {
            fonts.push_back(parent_->managed(row));
        } catch (const ErrorBase&) {
            fonts.push_back(std::nullopt); // deleted since the parent's snapshot
        }
    }
    for (std::size_t row = 0; row < rows; ++row) {
        const auto& font = fonts[row];
        const bool visible = font && database_->isValid<ManagedFont>(font->key) && predicate_(*font);
        (visible ? mapping_ : hidden_).push_back(row);
    }
    isRefreshing_ = false;
}

void HidingContainer::handleScheduled()
{
    while (!isRefreshing_ && !scheduled_.empty()) {
        CollectionChange next = std::move(scheduled_.front());
        scheduled_.pop_front();
        handle(next);
    }
}

std::optional<std::size_t> HidingContainer::positionOf(std::size_t parentRow) const
{
    // The visible rows are ascending: refresh() takes them in parent order.
    auto found = std::lower_bound(mapping_.begin(), mapping_.end(), parentRow);
    if (found == mapping_.end() || *found != parentRow)
        return std::nullopt;
    return static_cast<std::size_t>(found - mapping_.begin());
}

void HidingContainer::handle(const CollectionChange& change)
{
    if (isRefreshing_) {
        Support::logger().info({"Hiding container scheduling changes", describe(change)});
        scheduled_.push_back(change);
        return;
    }
    if (change.isInitial()) {
        refresh();
        changes_.notify(CollectionChange::initial());
        handleScheduled();
        return;
    }
    const auto* update = change.asUpdate();
    if (!update) {
        changes_.notify(change);
        return;
    }
    CollectionChange::Update own;
    // Modified rows that are visible, before any recompute: a modification
    // alone never shows or hides a row.
    for (auto modified : update->modifications)
        if (auto position = positionOf(static_cast<std::size_t>(modified)))
            own.modifications.push_back(static_cast<CollectionChange::Index>(*position));
    if (update->deletions.empty() && update->insertions.empty()) {
        changes_.notify(CollectionChange::update(std::move(own)));
        return;
    }
    const std::vector<std::size_t> before = mapping_;
    refresh();
    // The recompute also settles the rows whose verdict earlier modifications
    // changed: a row that left the visible list is reported deleted, one that
    // joined it inserted, so that the rows reported always add up to the rows
    // shown.
    std::vector<bool> stayed(mapping_.size(), false);
    std::vector<CollectionChange::Index> keptOld;
    for (std::size_t position = 0; position < before.size(); ++position) {
        const auto parentRow = static_cast<CollectionChange::Index>(before[position]);
        std::optional<std::size_t> now;
        if (!std::binary_search(update->deletions.begin(), update->deletions.end(), parentRow))
            now = positionOf(static_cast<std::size_t>(
                translatedIndex(parentRow, update->deletions, update->insertions)));
        if (now)
            stayed[*now] = true;
        else
            own.deletions.push_back(static_cast<CollectionChange::Index>(position));
    }
    for (std::size_t position = 0; position < mapping_.size(); ++position)
        if (!stayed[position])
            own.insertions.push_back(static_cast<CollectionChange::Index>(position));
    // A row reported deleted is not reported modified as well.
    std::erase_if(own.modifications, [&](CollectionChange::Index row) {
        return std::binary_search(own.deletions.begin(), own.deletions.end(), row);
    });
    changes_.notify(CollectionChange::update(std::move(own)));
    // Changes that arrived while the rows were recomputed come after this one.
    handleScheduled();
}

std::vector<FontItem> HidingContainer::items() const
{
    std::vector<FontItem> converted;
    for (std::size_t row : mapping_)
        if (auto item = parent_->item(row))
            converted.push_back(std::move(*item));
    return converted;
}

StoredCollection<ManagedFont> HidingContainer::managedFonts() const
{
    std::vector<ManagedFont> fonts;
    for (std::size_t row : mapping_)
        for (auto& font : parent_->managedList(row))
            fonts.push_back(std::move(font));
    return StoredCollection<ManagedFont>(std::move(fonts));
}

StoredCollection<ManagedFont> HidingContainer::primaries() const
{
    std::vector<ManagedFont> fonts;
    for (std::size_t row : mapping_)
        fonts.push_back(parent_->managed(row));
    return StoredCollection<ManagedFont>(std::move(fonts));
}

AnyResolvable<StoredCollection<ManagedFont>> HidingContainer::resolver() const
{
    return AnyResolvable<StoredCollection<ManagedFont>>(ModelResolver().resolvable(managedFonts().toVector()));
}

std::optional<std::size_t> HidingContainer::index(const std::string& fontID) const
{
    auto row = parent_->index(fontID);
    return row ? positionOf(*row) : std::nullopt;
}

std::optional<std::size_t> HidingContainer::rowOf(const ManagedFont& font) const
{
    auto row = parent_->rowOf(font);
    return row ? positionOf(*row) : std::nullopt;
}

void HidingContainer::fontItem(const std::vector<std::size_t>& rows, FontItemConverter::Completion completion) const
{
    std::vector<ManagedFont> fonts;
    for (std::size_t row : rows)
        fonts.push_back(parent_->managed(mapping_[row]));
    converter_->preload(fonts, std::move(completion));
}

std::vector<ManagedFont> HidingContainer::count(const Tag& taggedWith) const
{
    std::vector<ManagedFont> tagged;
    for (std::size_t row : mapping_) {
        auto fonts = parent_->managedList(row);
        const bool any = std::any_of(fonts.begin(), fonts.end(),
                                     [&](const ManagedFont& font) { return parent_->isTagged(font, taggedWith); });
        if (any)
            for (auto& font : fonts)
                tagged.push_back(std::move(font));
    }
    return tagged;
}

std::vector<ManagedFont> HidingContainer::filtered(const std::unordered_set<std::string>& ids) const
{
    std::vector<ManagedFont> kept;
    for (std::size_t row : mapping_)
        for (auto& font : parent_->managedList(row))
            if (ids.contains(font.id))
                kept.push_back(std::move(font));
    return kept;
}

} // namespace glyphora
