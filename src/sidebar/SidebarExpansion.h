#pragma once
// The sidebar's memory of its open and closed rows, kept in four preferences
// across rebuilds and launches:
//   collapseSidebarLocations, collapseSidebarTags  the two top groups (open by default);
//   expandedLocations  stored names of the locations that are open (closed by default);
//   collapsedTags      stored names of the other tags that are closed (open by default).
// A stored name is Tag::name(): the id, except for a folder below a linked
// folder, which is kept as its base path, "///" and its relative path.
//
// The controller calls recordExpansion() for every expand and collapse the
// user makes. A new tree's rows are opened and closed as remembered by
// restoreSidebarExpansion() (SidebarOutlineRules.h); while the controller
// holds setRefreshing(true) nothing is recorded, so the rows the reload
// itself opens and closes never reach the preferences.
//
// Main thread only, like the outline whose notifications drive it.

#include "library/Tag.h"
#include "library/TagTree.h"
#include "sidebar/SidebarCoordinator.h"

#include <memory>
#include <string>
#include <vector>

namespace glyphora {

class Preferences;

class SidebarExpansion final : public SidebarExpansionRecording {
public:
    // Over the program's preferences.
    SidebarExpansion();
    // Over the given store, which outlives the recorder.
    explicit SidebarExpansion(Preferences& preferences);

    // Stores the user's expansion change of `item` (and of every descendant
    // with children when `recursive`): a location group or tag group sets its
    // preference; a location's stored name joins expandedLocations when it
    // opens and leaves when it closes; any other tag's stored name leaves
    // collapsedTags when it opens and joins when it closes; other groups are
    // not recorded. Both lists are written on every call, changed or not.
    // Does nothing while refreshing.
    void recordExpansion(const TagTree& item, bool collapsed, bool recursive) override;

    // The reload's own expand and collapse calls are not recorded while set.
    void setRefreshing(bool refreshing) { refreshing_ = refreshing; }
    bool isRefreshing() const { return refreshing_; }

private:
    Preferences& preferences_;
    bool refreshing_ = false;
};

} // namespace glyphora
