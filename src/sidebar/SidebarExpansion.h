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
// user makes, and restore() when it installs a new tree. While restore()
// runs (or while the controller holds setRefreshing(true)) nothing is
// recorded, so the rows the reload itself opens and closes never reach the
// preferences. Names read back go through Tag::fromName(); names that do not
// parse are skipped.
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

// What restore() needs of the outline being reloaded.
class SidebarExpansionOutline {
public:
    virtual ~SidebarExpansionOutline() = default;
    // The two top groups of the installed tree; null when the tree has none.
    virtual std::shared_ptr<TagTree> locationGroup() = 0;
    virtual std::shared_ptr<TagTree> tagGroup() = 0;
    // The installed tree's node of a tag (the tree builder's cache); null when
    // the tree has none. Expanding a location may load sub-locations, so the
    // answer can change after each expand().
    virtual std::shared_ptr<TagTree> node(const Tag& tag) = 0;
    // Whether the node has a row now (false inside a collapsed parent).
    virtual bool hasRow(const TagTree& node) = 0;
    virtual void expand(const std::shared_ptr<TagTree>& item, bool withChildren) = 0;
    virtual void collapse(const std::shared_ptr<TagTree>& item) = 0;
};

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

    // Opens and closes the rows of a freshly installed tree as remembered, in
    // this order: the locations group; the tags group with all its
    // descendants; the remembered locations, shortest name first so that a
    // parent opens before the locations inside it; then closes the
    // remembered tags, shortest id first. expandedLocations is written back
    // without the names that no longer parse, have no node or no children; a
    // location that is only hidden in a collapsed parent is kept (and not
    // expanded). collapsedTags is not rewritten. Holds the refreshing state
    // while it runs.
    void restore(SidebarExpansionOutline& outline);

    // The reload's own expand and collapse calls are not recorded while set.
    void setRefreshing(bool refreshing) { refreshing_ = refreshing; }
    bool isRefreshing() const { return refreshing_; }

private:
    Preferences& preferences_;
    bool refreshing_ = false;
};

} // namespace glyphora
