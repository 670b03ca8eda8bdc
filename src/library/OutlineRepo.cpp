#include "library/OutlineRepo.h"

#include "base/dispatch/FreeOnWorker.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "foundation/TextHelpers.h"
#include "library/ListKeys.h"
#include "library/StyleGroups.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedFamily.h"

#include <algorithm>
#include <limits>
#include <map>

namespace glyphora {

namespace {

// The title and key of the row that holds the fonts without a family.
constexpr const char* unfamiliedKey = "?";

} // namespace

std::vector<ManagedFont> OutlineRepo::Group::managedFonts() const
{
    std::vector<ManagedFont> fonts;
    fonts.reserve(items.size());
    for (const auto& item : items)
        fonts.push_back(item.managed);
    return fonts;
}

OutlineRepo::~OutlineRepo()
{
    std::size_t made = 0;
    for (const auto& group : groups_)
        made += group ? 1 : 0;
    if (made > freedHereAtMost)
        freeOnWorker(std::move(groups_));
}

OutlineRepo::OutlineRepo(std::shared_ptr<Container> container, std::shared_ptr<Database> database,
                         DirFinderFactory makeDirFinder)
    : container_(std::move(container)), database_(std::move(database)), makeDirFinder_(std::move(makeDirFinder))
{
    if (!makeDirFinder_)
        makeDirFinder_ = [database = database_]() -> std::shared_ptr<ImportedDirectoryFinder> {
            try {
                return std::make_shared<ImportedDirectoryFinder>(std::make_shared<DirRepo>(database));
            } catch (const std::exception& error) {
                Support::logger().error({"Could not create dir finder", error.what()});
                return nullptr;
            }
        };
    if (container_->isGrouping())
        grouping_ = Grouping::family;
    else if (Preferences::shared().boolValue(Preferences::detailListStyleTableGrouping()))
        grouping_ = Grouping::style;
    else
        grouping_ = Grouping::none;
}

void OutlineRepo::reload()
{
    dirFinder_ = makeDirFinder_();
    groups_.clear();
    if (container_->isEmpty())
        return;
    if (grouping_ == Grouping::family) {
        groups_.assign(container_->count(), std::nullopt);
        return;
    }
    for (auto& group : makeGroups())
        groups_.emplace_back(std::move(group));
}

OutlineRepo::Group OutlineRepo::group(std::size_t row)
{
    if (groups_[row])
        return *groups_[row];
    if (dirFinder_) {
        const auto fonts = container_->managedList(row);
        if (!fonts.empty()) {
            if (auto family = database_->object(fonts.front().family)) {
                groups_[row] = makeFamilyGroup(*family, fonts);
                return *groups_[row];
            }
            // The row of the fonts without a family lists them as well.
            groups_[row] = makeUnfamiliedGroup(fonts);
            return *groups_[row];
        }
    }
    return {std::to_string(row), unfamiliedKey, {}, {}};
}

std::size_t OutlineRepo::itemCount(std::size_t row)
{
    if (row >= groups_.size())
        return 0;
    if (groups_[row])
        return groups_[row]->items.size();
    // A family row lists one item per font (none for a row without fonts).
    if (dirFinder_)
        return container_->fontCount(row);
    return group(row).items.size();
}

std::vector<OutlineRepo::Item> OutlineRepo::makeItems(const std::vector<ManagedFont>& fonts,
                                                      ImportedDirectoryFinder& finder)
{
    std::vector<Item> items;
    items.reserve(fonts.size());
    for (const auto& font : fonts) {
        FontSource source = findSource(finder, font, *database_);
        items.push_back({font.id, font, std::move(source.tag), std::move(source.path)});
    }
    return items;
}

OutlineRepo::Group OutlineRepo::makeFamilyGroup(const ManagedFamily& family, const std::vector<ManagedFont>& fonts)
{
    Group made{family.name, family.displayName(), {}, makeItems(fonts, *dirFinder_)};
    arrange(made.items);
    return made;
}

OutlineRepo::Group OutlineRepo::makeUnfamiliedGroup(const std::vector<ManagedFont>& fonts)
{
    Group made{unfamiliedKey, unfamiliedKey, {}, makeItems(fonts, *dirFinder_)};
    arrange(made.items);
    return made;
}

void OutlineRepo::arrange(std::vector<Item>& items)
{
    const Ordering& ordering = container_->ordering();
    const bool ascending = ordering.ascending;
    const ListKey& key = listKey(ordering.key);
    switch (key.inFamily) {
    case FamilyArrangement::storeOrder: return;
    case FamilyArrangement::bySource: {
        const auto& places = dirFinder_->tagSort();
        auto rank = [&](const Tag& tag) {
            auto found = places.find(tag.id());
            return found == places.end() ? std::numeric_limits<std::size_t>::max() : found->second;
        };
        std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
            return a.sourceTag != b.sourceTag && rank(a.sourceTag) < rank(b.sourceTag);
        });
        return;
    }
    case FamilyArrangement::bySorter: {
        SortContext context;
        context.database = database_;
        context.ascending = ascending;
        if (auto sorter = key.makeSorter(context))
            sortByProp(items, *sorter, [](const Item& item) -> const ManagedFont& { return item.managed; });
        return;
    }
    case FamilyArrangement::byShownVersion: {
        const bool allSame = std::all_of(items.begin(), items.end(), [&](const Item& item) {
            return item.managed.version == items.front().managed.version;
        });
        if (allSame)
            return;
        auto shown = [](const Item& item) { return item.managed.displayVersion().value_or(std::string()); };
        // Ascending: empty versions last; descending is the whole order reversed.
        std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
            const std::string va = shown(a), vb = shown(b);
            if (va.empty() != vb.empty())
                return ascending ? vb.empty() : va.empty();
            return !va.empty() && (ascending ? localizedStandardCompare(va, vb) < 0 : localizedStandardCompare(vb, va) < 0);
        });
        return;
    }
    }
}

OutlineRepo::Update OutlineRepo::update(const std::vector<std::size_t>& rows)
{
    Update result;
    if (grouping_ == Grouping::family) {
        for (std::size_t row : rows) {
            std::optional<Group> old = std::move(groups_[row]);
            groups_[row].reset();
            Group now = group(row);
            if (old && old->items.size() != now.items.size())
                result.structureChanged = true;
            result.groups.push_back(std::move(now));
        }
        return result;
    }
    std::vector<Group> made = makeGroups();
    result.structureChanged = made.size() != groups_.size();
    for (std::size_t i = 0; !result.structureChanged && i < made.size(); ++i)
        result.structureChanged = !groups_[i] || groups_[i]->id != made[i].id ||
                                  groups_[i]->items.size() != made[i].items.size();
    groups_.clear();
    for (const auto& group : made)
        groups_.emplace_back(group);
    result.groups = std::move(made);
    return result;
}

std::vector<OutlineRepo::Group> OutlineRepo::makeGroups()
{
    auto finder = makeDirFinder_();
    if (!finder)
        return {};
    const std::vector<ManagedFont> fonts = container_->managedFonts().toVector();
    const StyleGroups::StyleKeys keys(fonts, *database_, grouping_ == Grouping::style);
    std::map<std::string, std::vector<ManagedFont>> byKey;
    for (const auto& font : fonts)
        byKey[keys.key(font)].push_back(font);

    struct Made {
        Group group;
        int rank;
    };
    std::vector<Made> made;
    for (auto& [key, members] : byKey) {
        std::vector<Item> items = makeItems(members, *finder);
        if (items.empty())
            continue;
        const Item& first = items.front();
        Group group{key, {}, {}, {}};
        auto family = database_->object(first.managed.family);
        group.interfaceName = family ? family->name : first.managed.familyName;
        const int rank = StyleGroups::formatRank(first.managed);
        if (byKey.size() >= 2) {
            std::vector<std::string> paths;
            for (const auto& item : items)
                if (auto url = item.managed.fileURL(*database_))
                    paths.push_back(url->string());
            const std::string location =
                StyleGroups::locationDescription(paths, first.sourcePath, first.sourceTag.displayName());
            const std::string format = StyleGroups::formatName(rank);
            group.interfaceSupplement = location.empty() ? format : location + "\u2002\u2022\u2002" + format;
        }
        group.items = std::move(items);
        made.push_back({std::move(group), rank});
    }
    std::sort(made.begin(), made.end(), [](const Made& a, const Made& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (const int order = localizedStandardCompare(a.group.interfaceSupplement, b.group.interfaceSupplement))
            return order < 0;
        return a.group.id < b.group.id;
    });
    std::vector<Group> groups;
    groups.reserve(made.size());
    for (auto& entry : made)
        groups.push_back(std::move(entry.group));
    return groups;
}

std::optional<OutlineRepo::Group> OutlineRepo::group(std::string_view startingWith)
{
    const std::string lower = lowercased(startingWith);
    if (grouping_ != Grouping::family) {
        if (groups_.empty() || !groups_.front())
            return std::nullopt;
        const auto fonts = groups_.front()->managedFonts();
        if (fonts.empty())
            return std::nullopt;
        auto family = database_->object(fonts.front().family);
        if (!family || !family->sortName.starts_with(lower))
            return std::nullopt;
        return groups_.front();
    }
    const auto primaries = container_->primaries().toVector();
    if (primaries.empty())
        return std::nullopt;
    const bool ascending = container_->ordering().ascending;
    std::size_t lo = 0, hi = primaries.size();
    while (lo != hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        auto family = database_->object(primaries[mid].family);
        if (!family) {
            hi = mid;
            continue;
        }
        const std::string& s = family->sortName;
        const bool after = ascending ? s < lower : (lower < s && !s.starts_with(lower));
        if (after)
            lo = mid + 1;
        else
            hi = mid;
    }
    return group(std::min(primaries.size() - 1, lo));
}

std::optional<OutlineRepo::Group> OutlineRepo::group(const ManagedFont& containing)
{
    if (grouping_ == Grouping::family) {
        auto family = database_->object(containing.family);
        if (!family)
            return Group{unfamiliedKey, {}, {}, {}};
        return Group{family->name, {}, {}, {}};
    }
    const auto fonts = container_->managedFonts().toVector();
    return Group{StyleGroups::StyleKeys(fonts, *database_, grouping_ == Grouping::style).key(containing), {}, {}, {}};
}

std::optional<ManagedFont> OutlineRepo::mainFont() const
{
    for (std::size_t row = 0; row < container_->count(); ++row) {
        std::optional<ManagedFont> chosen;
        for (const auto& font : container_->managedList(row))
            if (database_->isValid<ManagedFont>(font.key) && (!chosen || font.neutral < chosen->neutral))
                chosen = font;
        if (chosen)
            return chosen;
    }
    return std::nullopt;
}

std::optional<std::size_t> OutlineRepo::sourcePlace(const Tag& tag) const
{
    if (!dirFinder_)
        return std::nullopt;
    const auto& places = dirFinder_->tagSort();
    auto found = places.find(tag.id());
    return found == places.end() ? std::nullopt : std::optional(found->second);
}

} // namespace glyphora
