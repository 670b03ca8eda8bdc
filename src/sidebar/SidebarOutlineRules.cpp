#include "sidebar/SidebarOutlineRules.h"

#include "foundation/Logger.h"
#include "foundation/Preferences.h"
#include "library/TagTree.h"
#include "library/TagTreeBuilder.h"
#include "sidebar/SidebarCoordinator.h"

#include <algorithm>

namespace glyphora {

SidebarExpansionState SidebarExpansionState::stored()
{
    Preferences& preferences = Preferences::shared();
    SidebarExpansionState state;
    state.collapseLocations = preferences.boolValue(Preferences::collapseSidebarLocations());
    state.collapseTags = preferences.boolValue(Preferences::collapseSidebarTags());
    state.expandedLocations = preferences.stringArray(Preferences::expandedLocations());
    state.collapsedTags = preferences.stringArray(Preferences::collapsedTags());
    return state;
}

bool sidebarTreeContains(const TagTree& root, const TagTree* node)
{
    if (&root == node)
        return true;
    for (const auto& child : root.children())
        if (sidebarTreeContains(*child, node))
            return true;
    return false;
}

std::vector<std::string> restoreSidebarExpansion(SidebarOutlineExpansion& outline, const TagTreeBuilder& builder,
                                                 const SidebarExpansionState& state)
{
    if (state.collapseLocations)
        outline.collapse(builder.locationGroup());
    else
        outline.expand(builder.locationGroup(), false);
    if (state.collapseTags)
        outline.collapse(builder.tagGroup());
    else
        outline.expand(builder.tagGroup(), true);

    // Shortest first, so that a location opens (and loads its sub-locations)
    // before the locations inside it are looked for.
    std::vector<std::string> names = state.expandedLocations;
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    std::vector<std::string> kept;
    for (const auto& name : names) {
        auto tag = Tag::fromName(name);
        if (!tag)
            continue;
        auto found = builder.find(*tag);
        if (!found || found->children().empty())
            continue;
        // The cache keeps the nodes of locations that are gone: only a node
        // of the current tree counts. One inside a closed parent or a closed
        // group is kept, so that closing a parent forgets nothing.
        if (!builder.root() || !sidebarTreeContains(*builder.root(), found.get()))
            continue;
        outline.expand(found, false);
        kept.push_back(name);
    }

    std::vector<Tag> collapsed;
    for (const auto& name : state.collapsedTags)
        if (auto tag = Tag::fromName(name))
            collapsed.push_back(std::move(*tag));
    std::stable_sort(collapsed.begin(), collapsed.end(),
                     [](const Tag& a, const Tag& b) { return a.id().size() < b.id().size(); });
    for (const auto& tag : collapsed)
        if (auto found = builder.find(tag))
            outline.collapse(found);
    return kept;
}

std::vector<SidebarSelectedRow> sidebarSelectionRows(const std::unordered_set<Tag>& selection,
                                                     const TagTreeBuilder& builder,
                                                     const std::function<int(const TagTree&)>& rowOf)
{
    std::vector<SidebarSelectedRow> rows;
    const auto& cache = builder.cache();
    for (const auto& tag : selection) {
        bool secondary = false;
        auto found = cache.find(tag);
        if (found == cache.end()) {
            found = cache.find(SidebarCoordinator::counterpart(tag));
            secondary = true;
        }
        if (found == cache.end())
            continue;
        const int row = rowOf(*found->second);
        if (row < 0) {
            Logger::warning({"Could not select tag", tag.id()});
            continue;
        }
        rows.push_back({row, secondary});
    }
    return rows;
}

SidebarSelectionChange sidebarClickChange(const std::vector<Tag>& selectedTags,
                                          const std::vector<Tag>& deselectedTags, const std::set<int>& selectedRows,
                                          const std::set<int>& outlineRows, bool alternate)
{
    SidebarSelectionChange change;
    for (const auto& tag : selectedTags)
        change.adding.push_back(alternate ? SidebarCoordinator::counterpart(tag) : tag);
    change.removing = deselectedTags;
    change.replacing = std::includes(selectedRows.begin(), selectedRows.end(), outlineRows.begin(), outlineRows.end());
    return change;
}

SidebarSelectedState sidebarSelectedState(const Tag& tag, const std::unordered_set<Tag>& selection,
                                          std::optional<int> row, const std::set<int>& outlineRows)
{
    return sidebarSelectedState(tag, selection,
                                row ? std::optional<bool>(outlineRows.contains(*row)) : std::optional<bool>());
}

SidebarSelectedState sidebarSelectedState(const Tag& tag, const std::unordered_set<Tag>& selection,
                                          std::optional<bool> rowSelected)
{
    const bool shown = rowSelected.value_or(false);
    if (selection.contains(tag)) {
        if (tag.isOwnedByUser() || !rowSelected)
            return {true, false};
        return {shown, false};
    }
    if (selection.contains(SidebarCoordinator::counterpart(tag))) {
        if (tag.isOwnedByUser() || !rowSelected)
            return {true, true};
        return {shown, shown};
    }
    return {};
}

} // namespace glyphora
