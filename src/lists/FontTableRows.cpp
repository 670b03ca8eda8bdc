#include "lists/FontTableRows.h"

#include <algorithm>
#include <tuple>

namespace glyphora::FontTableRows {

namespace {

auto shownValues(const OutlineRepo::Item& item)
{
    const ManagedFont& f = item.managed;
    return std::tie(item.id, f.name, f.displayName, f.localizedDisplayName, f.familyName, f.subFamilyName,
                    f.localizedSubFamilyName, f.weight, f.width, f.slant, f.manufacturer, f.designer, f.version,
                    f.imported, f.activated, f.notes, f.family, f.bookmark, item.sourceTag, item.sourcePath);
}

} // namespace

bool sameShown(const OutlineRepo::Item& a, const OutlineRepo::Item& b) { return shownValues(a) == shownValues(b); }

GroupChange compare(const OutlineRepo::Group& before, const OutlineRepo::Group& after)
{
    GroupChange change;
    change.headerChanged = before.id != after.id || before.interfaceName != after.interfaceName ||
                           before.interfaceSupplement != after.interfaceSupplement;
    if (before.items.size() != after.items.size()) {
        change.shapeChanged = true;
        return change;
    }
    for (std::size_t i = 0; i < after.items.size(); ++i) {
        if (before.items[i].id != after.items[i].id) {
            change.shapeChanged = true;
            change.changedItems.clear();
            return change;
        }
        if (!sameShown(before.items[i], after.items[i]))
            change.changedItems.push_back(i);
    }
    return change;
}

} // namespace glyphora::FontTableRows
