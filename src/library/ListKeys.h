#pragma once
// The sort keys of the font lists, one row each: the key's stored name, its
// title (the same in the View menu's Sort by, a column's header and the
// column menu), how the store sorts a list by it, the in-memory order a list
// gets when the store cannot sort by it, and how the styles of one family are
// arranged in the table's outline. Ordering, the ordering containers, the
// outline and the table's row order all read this table; a key described
// here needs no switch anywhere else. The table's column of a key (its width,
// its cell) is in window/FontTableColumn.
//
// Rows are in the order of the View menu's Sort by. Qt-free; the rows are
// constant and may be read from any thread, a sorter belongs to the thread
// of the database it reads.

#include "library/OrderingKey.h"
#include "library/PropSorters.h"
#include "library/Tag.h"
#include "storage/ManagedFont.h"
#include "storage/Query.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace glyphora {

class Database;

// Every in-memory order a key can pick.
using PropSorter = std::variant<StringPropSorter, WeightPropSorter, LastActivatedPropSorter, VersionPropSorter,
                                StyleRangePropSorter, FontTypePropSorter, TagPropSorter, ActivationPropSorter,
                                LocationPropSorter, ImportedPropSorter>;

// What a key's sorter may read besides the fonts. The maker of a sorter
// fills what the key asks for (ListKey::needs); the sorter keeps what it
// uses, so the context's functions must stay valid as long as the sorter.
struct SortContext {
    std::shared_ptr<Database> database;
    bool ascending = true;
    // Whether a font carries a tag.
    std::function<bool(const ManagedFont&, const Tag&)> carries;
    // Reads the memberships of the key's tags (ListKey::tags) for a whole
    // list at once, before it is sorted; may be empty.
    std::function<void()> readTags;
    // Whether a font lies in the system's protected font folders.
    std::function<bool(const ManagedFont&)> isSystemFont;
    // The location tag of a font, and the place of a location tag in the
    // source listing (none without one).
    std::function<Tag(const ManagedFont&)> source;
    std::function<std::optional<std::size_t>(const Tag&)> place;
};

// How the styles of one family are arranged under its header in the table.
enum class FamilyArrangement : std::uint8_t {
    // As the store returned them.
    storeOrder,
    // By the place of their location in the source listing.
    bySource,
    // By the key's own sorter, one font at a time.
    bySorter,
    // By their shown versions, empty ones last (the whole order reversed when
    // descending); left alone when every style has the same version.
    byShownVersion,
};

struct ListKey {
    // What a key's in-memory order reads besides the fonts and the database.
    enum Need : std::uint8_t {
        none = 0,
        systemFonts = 1,
        sources = 2,
    };

    OrderingKey key;
    // The stored form: the case name.
    std::string_view rawValue;
    // The localised title.
    std::string (*title)();
    // The store's sort descriptors for a direction; with `subordered` the
    // family's subordering follows them (Ordering::sortDescriptors).
    std::vector<SortDescriptor> (*storeSort)(bool ascending);
    bool subordered;
    // The store returns a list in this order: the list needs no in-memory order.
    bool storeSorted;
    // The text a row of one font is compared by; null for keys of other values.
    std::optional<std::string> (*text)(const ManagedFont& font, Database& database);
    // The in-memory order of a key that has no text; null for a text key and
    // for the random order (a shuffle).
    PropSorter (*sorter)(const SortContext& context);
    // The tags whose memberships the sorter reads for a whole list at once
    // (see SortContext::readTags); null: it asks `carries` font by font.
    std::vector<Tag> (*tags)();
    std::uint8_t needs;
    FamilyArrangement inFamily;

    bool isRandom() const { return !text && !sorter; }
    // The in-memory order; none for the random order.
    std::optional<PropSorter> makeSorter(const SortContext& context) const;
};

// Every key, in the order of the View menu's Sort by.
std::span<const ListKey> listKeys() noexcept;
// The row of a key.
const ListKey& listKey(OrderingKey key);

// Sorts items (stable) by a sorter, each item's property computed once from
// the item's font alone; `fontOf` gives an item's font.
template <typename Item, typename FontOf>
void sortByProp(std::vector<Item>& items, const PropSorter& sorter, FontOf fontOf)
{
    std::visit(
        [&](const auto& typed) {
            using Prop = decltype(typed.prop(std::declval<const std::vector<ManagedFont>&>()));
            std::vector<std::pair<Prop, Item>> keyed;
            keyed.reserve(items.size());
            for (auto& item : items)
                keyed.emplace_back(typed.prop({fontOf(item)}), std::move(item));
            std::stable_sort(keyed.begin(), keyed.end(),
                             [&](const auto& a, const auto& b) { return typed.compare(a.first, b.first) < 0; });
            for (std::size_t i = 0; i < items.size(); ++i)
                items[i] = std::move(keyed[i].second);
        },
        sorter);
}

} // namespace glyphora
