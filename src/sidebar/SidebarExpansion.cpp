#include "sidebar/SidebarExpansion.h"

#include "foundation/Preferences.h"
#include "library/TagTreeBuilder.h"

#include <algorithm>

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

} // namespace glyphora
