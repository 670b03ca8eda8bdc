#include "lists/FontRowOrder.h"

#include "library/ListKeys.h"
#include "storage/Database.h"
#include "storage/ManagedFamily.h"

#include <unordered_map>
#include <utility>

namespace glyphora::FontRowOrder {

void sort(std::vector<OutlineRepo::Item>& items, const Ordering& ordering, Database& database,
          const Sources& sources)
{
    using Item = OutlineRepo::Item;
    // The sort ends before this call returns: the context borrows the database.
    SortContext context;
    context.database = std::shared_ptr<Database>(std::shared_ptr<Database>(), &database);
    context.ascending = ordering.ascending;
    context.carries = [&sources](const ManagedFont& font, const Tag& tag) {
        return sources.carries && sources.carries(font, tag);
    };
    context.isSystemFont = [&sources](const ManagedFont& font) {
        return sources.isSystemFont && sources.isSystemFont(font);
    };
    // A font's location is the source its item already carries.
    std::unordered_map<std::string, Tag> sourceOf;
    const ListKey& key = listKey(ordering.key);
    if (key.needs & ListKey::sources) {
        for (const auto& item : items)
            sourceOf.emplace(item.id, item.sourceTag);
        context.source = [&sourceOf](const ManagedFont& font) {
            auto found = sourceOf.find(font.id);
            return found == sourceOf.end() ? Tag::all() : found->second;
        };
        context.place = [&sources](const Tag& tag) -> std::optional<std::size_t> {
            return sources.place ? sources.place(tag) : std::nullopt;
        };
    }
    // The random order keeps the order the rows came in.
    if (auto sorter = key.makeSorter(context))
        sortByProp(items, *sorter, [](const Item& item) -> const ManagedFont& { return item.managed; });
}

} // namespace glyphora::FontRowOrder
