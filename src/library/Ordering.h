#pragma once
// The order of a font list: one of 18 keys and a direction, kept in the
// preferences ("ordering", "orderingAscending"), plus the order of the styles
// inside one family (the subordering). An ordering becomes the sort of a
// store query here; what the store cannot sort by (most keys beyond the
// family order, and the random order with the process's seed) the list
// sorter of the font containers orders in memory. The storage facade names
// this type as its own ordering.

#include "library/OrderingKey.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/Query.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class Database;

struct Ordering {
    using Key = OrderingKey;
    using Subordering = OrderingSubordering;

    Key key = Key::name;
    bool ascending = true;

    bool operator==(const Ordering&) const = default;

    // --- Keys

    // The 18 keys in their fixed order.
    static std::span<const Key> allKeys() noexcept;
    static std::string_view rawValue(Key key) noexcept;
    // Exact text; none for any other.
    static std::optional<Key> keyFromRawValue(std::string_view text) noexcept;
    // The localised title of the key's item in the sorting menus.
    static std::string menuTitle(Key key);

    // --- Preferences

    // The saved ordering: `name` ascending when the saved key is unknown,
    // whatever the saved direction says.
    static Ordering saved();
    // Saving `random` draws a new random seed. Saving what is saved already
    // writes nothing and notifies nobody; otherwise the direction and then the
    // key are written, each notifying its subscribers.
    void save() const;

    // The seed of the random order, the same for the whole process until the
    // random ordering is saved again; drawn uniformly from 1 to 2^64 - 1.
    static std::uint64_t randomSeed();

    // --- Store sorts

    // The sort descriptors of a store query for this ordering.
    std::vector<SortDescriptor> sortDescriptors(Subordering subordering) const;
    // The sort descriptors of a subordering alone.
    static std::vector<SortDescriptor> suborderingSortDescriptors(Subordering subordering);

    // --- In memory

    // The appearance order of two styles of one family: true when a comes first.
    static bool appearanceOrderedBefore(const ManagedFont& a, const ManagedFont& b);
    // The font with the smallest neutral value, the earliest among equals;
    // none for an empty list.
    static std::optional<ManagedFont> neutralStyle(const std::vector<ManagedFont>& fonts);
    // The first font of the list; none for an empty list.
    static std::optional<ManagedFont> firstFont(const std::vector<ManagedFont>& fonts);
    // The text the list sorter compares for the keys that have one
    // (postScriptName, family, designer, manufacturer, file, notes); none for
    // other keys and for absent values. `file` reads the font's bookmark.
    static std::optional<std::string> textValue(Key key, const ManagedFont& font, Database& database);
    // The n families with the smallest sort names by a file manager's order
    // (numbers by value), in that order; earlier families first among equal names.
    static std::vector<ManagedFamily> firstFamilies(const std::vector<ManagedFamily>& families, std::size_t n);

    // Tests only: forgets the random seed, so that the next use draws one.
    static void resetRandomSeedForTesting();
};

} // namespace glyphora
