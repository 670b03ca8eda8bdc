#pragma once
// The rules of the sidebar's view controller that need no widget: which rows
// a reload opens and closes and which remembered locations it keeps, which
// rows show the coordinator's selection (and whether as the inverse), what a
// click changes in the selection, and how a row shows its selected state.
// The controller in qt/ applies them to its outline.

#include "foundation/Geometry.h"
#include "library/Tag.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace glyphora {

class TagTree;
class TagTreeBuilder;

// What a reload asks of the outline while it restores the open rows.
class SidebarOutlineExpansion {
public:
    virtual ~SidebarOutlineExpansion() = default;
    // Opens the node (with all its descendants when `withDescendants`),
    // loading its sub-locations first. A node inside a closed parent is
    // remembered as open and shows so when the parent opens.
    virtual void expand(const std::shared_ptr<TagTree>& node, bool withDescendants) = 0;
    virtual void collapse(const std::shared_ptr<TagTree>& node) = 0;
};

// The four stored expansion preferences, as read for one reload.
struct SidebarExpansionState {
    bool collapseLocations = false;
    bool collapseTags = false;
    std::vector<std::string> expandedLocations;
    std::vector<std::string> collapsedTags;

    // Reads them from the shared preferences.
    static SidebarExpansionState stored();
};

// Opens and closes the groups, the remembered locations and the tags of the
// builder's tree as the state says, and returns the remembered locations to
// keep: shortest name first, each one that still names a location with
// children in the tree, opened or hidden in a closed parent alike.
std::vector<std::string> restoreSidebarExpansion(SidebarOutlineExpansion& outline, const TagTreeBuilder& builder,
                                                 const SidebarExpansionState& state);

// Whether `node` is `root` or lies below it.
bool sidebarTreeContains(const TagTree& root, const TagTree* node);

// A row that shows a selected entry; secondary for an inverse shown on the
// row of the tag it inverts.
struct SidebarSelectedRow {
    int row = -1;
    bool secondary = false;
    bool operator==(const SidebarSelectedRow&) const = default;
};

// The rows that show the selection. `rowOf` gives the outline's row of a
// node, -1 when it is not visible: such a tag is logged ("Could not select
// tag") and left out; a tag without a node (nor one for its inverse) is left
// out silently.
std::vector<SidebarSelectedRow> sidebarSelectionRows(const std::unordered_set<Tag>& selection,
                                                     const TagTreeBuilder& builder,
                                                     const std::function<int(const TagTree&)>& rowOf);

// What a click changes in the selection.
struct SidebarSelectionChange {
    std::vector<Tag> adding;
    std::vector<Tag> removing;
    bool replacing = false;
};

// `selectedTags` and `deselectedTags` are the tags of the rows the click
// selected and deselected (groups left out), `selectedRows` the rows it
// selected and `outlineRows` every row selected now. An alternate (Alt)
// click selects the inverse of each tag; the change replaces the selection
// when every selected row is one the click selected.
SidebarSelectionChange sidebarClickChange(const std::vector<Tag>& selectedTags,
                                          const std::vector<Tag>& deselectedTags, const std::set<int>& selectedRows,
                                          const std::set<int>& outlineRows, bool alternate);

// How the row of a tag shows the selection.
struct SidebarSelectedState {
    bool selected = false;
    bool secondary = false;
    bool operator==(const SidebarSelectedState&) const = default;
};

// `row` is the tag's row (none without a node, -1 when hidden), `outlineRows`
// the rows selected in the outline.
SidebarSelectedState sidebarSelectedState(const Tag& tag, const std::unordered_set<Tag>& selection,
                                          std::optional<int> row, const std::set<int>& outlineRows);
// The same with what the outline shows of the tag's own row: none when the
// tag has no node, else whether its row is shown selected (false while a
// closed row hides it). A tag the program owns is shown selected, or as its
// inverse, only on a row the outline selects: "User" and "System" are each
// other's inverses and both have rows, and the row of the one not selected
// must not read as the other.
SidebarSelectedState sidebarSelectedState(const Tag& tag, const std::unordered_set<Tag>& selection,
                                          std::optional<bool> rowSelected);

} // namespace glyphora
