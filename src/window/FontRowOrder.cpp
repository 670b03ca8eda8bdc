#include "window/FontRowOrder.h"

#include "library/PropSorters.h"
#include "storage/Database.h"
#include "storage/ManagedFamily.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace glyphora::FontRowOrder {

namespace {

using Item = OutlineRepo::Item;

// Each item's property is computed once, from the item's font alone.
template <typename Sorter>
void sortBy(std::vector<Item>& items, const Sorter& sorter)
{
    using Prop = decltype(sorter.prop(std::declval<const std::vector<ManagedFont>&>()));
    std::vector<std::pair<Prop, Item>> keyed;
    keyed.reserve(items.size());
    for (auto& item : items)
        keyed.emplace_back(sorter.prop({item.managed}), std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const auto& a, const auto& b) { return sorter.compare(a.first, b.first) < 0; });
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] = std::move(keyed[i].second);
}

// The import date, earlier first when ascending.
struct ImportedSorter {
    bool ascending = true;
    Date prop(const std::vector<ManagedFont>& fonts) const { return fonts.front().imported; }
    int compare(const Date& a, const Date& b) const
    {
        if (a == b)
            return 0;
        return (a < b) == ascending ? -1 : 1;
    }
};

} // namespace

void sort(std::vector<Item>& items, const Ordering& ordering, Database& database, const Sources& sources)
{
    using Key = Ordering::Key;
    const bool ascending = ordering.ascending;
    auto carries = [&sources](const ManagedFont& font, const Tag& tag) {
        return sources.carries && sources.carries(font, tag);
    };
    switch (ordering.key) {
    case Key::random: return;
    case Key::name:
        sortBy(items, StringPropSorter{ascending, [&database](const ManagedFont& font) -> std::optional<std::string> {
                                           auto family = database.object(font.family);
                                           return family ? std::optional(family->sortName) : std::nullopt;
                                       }});
        return;
    case Key::postScriptName:
    case Key::family:
    case Key::manufacturer:
    case Key::designer:
    case Key::file:
    case Key::notes: {
        const Key key = ordering.key;
        sortBy(items, StringPropSorter{ascending, [key, &database](const ManagedFont& font) {
                                           return Ordering::textValue(key, font, database);
                                       }});
        return;
    }
    case Key::path:
        sortBy(items, StringPropSorter{ascending, [&database](const ManagedFont& font) -> std::optional<std::string> {
                                           auto url = font.fileURL(database);
                                           return url ? std::optional(url->string()) : std::nullopt;
                                       }});
        return;
    case Key::fontVariant: sortBy(items, StyleRangePropSorter{ascending}); return;
    case Key::weight: sortBy(items, WeightPropSorter{ascending}); return;
    case Key::lastActivated: sortBy(items, LastActivatedPropSorter{ascending}); return;
    case Key::version: sortBy(items, VersionPropSorter{ascending}); return;
    case Key::fontType: sortBy(items, FontTypePropSorter{ascending}); return;
    case Key::imported: sortBy(items, ImportedSorter{ascending}); return;
    case Key::quickCollection: sortBy(items, TagPropSorter{carries, Tag::quickCollection(), ascending}); return;
    case Key::activation:
        sortBy(items, ActivationPropSorter{carries,
                                           [&sources](const ManagedFont& font) {
                                               return sources.isSystemFont && sources.isSystemFont(font);
                                           },
                                           ascending,
                                           {}});
        return;
    case Key::location: {
        // A font's location is the source its item already carries.
        std::unordered_map<std::string, Tag> sourceOf;
        for (const auto& item : items)
            sourceOf.emplace(item.id, item.sourceTag);
        sortBy(items, LocationPropSorter{[&sourceOf](const ManagedFont& font) {
                                             auto found = sourceOf.find(font.id);
                                             return found == sourceOf.end() ? Tag::all() : found->second;
                                         },
                                         [&sources](const Tag& tag) -> std::optional<std::size_t> {
                                             return sources.place ? sources.place(tag) : std::nullopt;
                                         },
                                         ascending});
        return;
    }
    }
}

} // namespace glyphora::FontRowOrder
