#include "sidebar/SidebarExpansion.h"

#include "foundation/Preferences.h"
#include "foundation/UnicodeScalars.h"
#include "library/TagTreeBuilder.h"

#include <algorithm>
#include <optional>

namespace glyphora {

namespace {

bool isLocation(const Tag& tag) { return tag.kind() == Tag::Kind::directory || tag.kind() == Tag::Kind::subdir; }

// A list kept as a set that remembers the order of its entries, so that
// unchanged entries keep their places when the list is written back.
class NameSet {
public:
    explicit NameSet(std::vector<std::string> names)
    {
        for (auto& name : names)
            insert(std::move(name));
    }
    void insert(std::string name)
    {
        if (std::find(names_.begin(), names_.end(), name) == names_.end())
            names_.push_back(std::move(name));
    }
    void erase(const std::string& name) { std::erase(names_, name); }
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
};

// Shortest first, keeping the stored order among equal lengths.
template <typename T, typename Length>
void sortByLength(std::vector<T>& values, Length length)
{
    std::stable_sort(values.begin(), values.end(),
                     [&](const T& a, const T& b) { return length(a) < length(b); });
}

class RefreshScope {
public:
    explicit RefreshScope(SidebarExpansion& expansion) : expansion_(expansion), previous_(expansion.isRefreshing())
    {
        expansion_.setRefreshing(true);
    }
    ~RefreshScope() { expansion_.setRefreshing(previous_); }
    RefreshScope(const RefreshScope&) = delete;
    RefreshScope& operator=(const RefreshScope&) = delete;

private:
    SidebarExpansion& expansion_;
    bool previous_;
};

} // namespace

SidebarExpansion::SidebarExpansion() : SidebarExpansion(Preferences::shared()) {}

SidebarExpansion::SidebarExpansion(Preferences& preferences) : preferences_(preferences) {}

void SidebarExpansion::recordExpansion(const TagTree& item, bool collapsed, bool recursive)
{
    if (refreshing_)
        return;
    NameSet expanded(preferences_.stringArray(Preferences::expandedLocations()));
    NameSet collapsedTags(preferences_.stringArray(Preferences::collapsedTags()));

    auto record = [&](const TagTree& entry) {
        if (const auto* group = entry.group()) {
            if (group->identifier == TagTreeBuilder::locationGroupIdentifier)
                preferences_.set(collapsed, Preferences::collapseSidebarLocations());
            else if (group->identifier == TagTreeBuilder::tagGroupIdentifier)
                preferences_.set(collapsed, Preferences::collapseSidebarTags());
            return;
        }
        if (!entry.tag())
            return;
        const Tag& tag = *entry.tag();
        if (isLocation(tag)) {
            if (collapsed)
                expanded.erase(tag.name());
            else
                expanded.insert(tag.name());
        } else if (collapsed) {
            collapsedTags.insert(tag.name());
        } else {
            collapsedTags.erase(tag.name());
        }
    };

    record(item);
    if (recursive)
        for (const auto& descendant : item.branchNodes())
            record(*descendant);

    preferences_.set(expanded.names(), Preferences::expandedLocations());
    preferences_.set(collapsedTags.names(), Preferences::collapsedTags());
}

void SidebarExpansion::restore(SidebarExpansionOutline& outline)
{
    RefreshScope scope(*this);

    if (auto group = outline.locationGroup()) {
        if (preferences_.boolValue(Preferences::collapseSidebarLocations()))
            outline.collapse(group);
        else
            outline.expand(group, false);
    }
    if (auto group = outline.tagGroup()) {
        if (preferences_.boolValue(Preferences::collapseSidebarTags()))
            outline.collapse(group);
        else
            outline.expand(group, true);
    }

    // A remembered location survives as long as its node exists and has
    // children, even when a collapsed parent (or the collapsed group) hides
    // it: closing a parent must not make the program forget what was open
    // inside it.
    auto names = preferences_.stringArray(Preferences::expandedLocations());
    sortByLength(names, [](const std::string& name) { return graphemeCount(name); });
    std::vector<std::string> kept;
    for (auto& name : names) {
        auto tag = Tag::fromName(name);
        if (!tag)
            continue;
        auto node = outline.node(*tag);
        if (!node || node->children().empty())
            continue;
        if (outline.hasRow(*node))
            outline.expand(node, false);
        kept.push_back(std::move(name));
    }
    preferences_.set(kept, Preferences::expandedLocations());

    std::vector<Tag> collapsedTags;
    for (const auto& name : preferences_.stringArray(Preferences::collapsedTags()))
        if (auto tag = Tag::fromName(name))
            collapsedTags.push_back(std::move(*tag));
    sortByLength(collapsedTags, [](const Tag& tag) { return graphemeCount(tag.id()); });
    for (const auto& tag : collapsedTags)
        if (auto node = outline.node(tag))
            outline.collapse(node);
}

} // namespace glyphora
