#pragma once
// The rows through which tags are handled in menus, as menu entries.
//
// Attach rows, for a set of fonts (the tags submenu of the font context
// menus): each attaches its tag to the fonts, or detaches it, and shows by
// its state whether none, some or all of the fonts carry it; a pin or unpin
// alternate (Alt) and, for a tag some fonts carry, a detach alternate (Shift)
// follow it. Selection rows, for a tag tree (the toolbar's tags menu, the
// View menu's sources, the toolbar drop target's menu): each hands its tag,
// or with Alt its inverse, to the handler's "onSelectTag:".
//
// A TagMenu lives for one menu build with the pinned tags of that moment; it
// keeps no rows. Main thread.

#include "foundation/History.h" // the ring of recent items the tag menus' users keep
#include "library/Tag.h"
#include "library/TagTree.h"
#include "ui/theme/ImageResource.h"
#include "ui/menus/MenuEntry.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glyphora {

class TagMenu {
public:
    using TagTarget = glyphora::TagTarget;

    // The names of the tags every font carries, and of those some but not all carry.
    struct NameSets {
        std::set<std::string> all;
        std::set<std::string> some;
        friend bool operator==(const NameSets&, const NameSets&) = default;
    };

    // Where an attach row was opened: one font, the collected fonts, a family
    // or a targeted set, the last two with or without a name.
    struct Origin {
        enum class Kind { single, collected, family, targeted };
        Kind kind = Kind::single;
        std::optional<std::string> name;
    };

    // The image of a tag's selection row (an inverse's too); none: the rows
    // carry no images.
    using TagIcon = std::function<std::optional<ImageResource>(const Tag&)>;

    struct SelectionOptions {
        TagIcon icon;
        bool inverse = false;
        std::optional<Tag> selected;
        int index = 0;
        bool unnumbered = true;
        bool topLevel = true;
    };

    // pinnedTags: the user's pinned tags, as custom tags.
    explicit TagMenu(std::vector<Tag> pinnedTags);

    const std::vector<Tag>& pinnedTags() const { return pinnedTags_; }

    // From the stored tag names of each font, in one pass.
    static NameSets commonTagNames(const std::vector<std::vector<std::string>>& fontTagNames);
    // Mixed when some fonts carry the tag, else on when all do, else off.
    static MenuState membership(const Tag& tag, const NameSets& names);

    // "Attach...": the quick attach command of the origin; "t" with Ctrl when
    // `shortcut` is set.
    static MenuEntry attachItem(const Origin& origin, bool shortcut);

    // The Quick Collection's row, then one row per pinned tag ordered by
    // lower-cased id, titled by id. With `returnKey` the Quick Collection's
    // rows take Return (and Shift+Return for its detach alternate).
    MenuEntries menu(const FontIDList& fontIDs, const NameSets& names, bool returnKey) const;
    // The rows of a tree node, titled by display name, sub-tags in submenus
    // made when they open (shared by the node's alternates); a node none of
    // whose fonts carry it shows the marker while a sub-tag is carried.
    MenuEntries addItems(const TagTree& node, const FontIDList& fontIDs, const NameSets& names) const;
    // The pin alternate of the tag, or unpin when it is pinned.
    MenuEntry pinItem(const Tag& tag, bool namedByID) const;

    // Selection rows of a node: a group gives a separator and its children's
    // rows; only the leaves directly under a numbered top-level group get
    // numbers, from options.index on, each child using up its position. A
    // tag's sub-tags are in a submenu made when it opens.
    MenuEntries selectionItems(const TagTree& node, const SelectionOptions& options) const;
    // The row of one tag, and with `inverse` its inverse alternate.
    static MenuEntries selectionItems(const Tag& tag, bool selected, bool inverse, const std::string& key,
                                      const TagIcon& icon = nullptr);

    // A level of more rows than this shows them in submenus of this many,
    // each titled by its first and last tag: a menu of a library's 100,000
    // tags took minutes to make and could not be read.
    static constexpr std::size_t rowsPerSubmenu = 500;

private:
    struct AttachContext;
    // The rows of a node, submenus made when they open.
    static MenuEntries attachRows(const TagTree& node, const std::shared_ptr<const AttachContext>& context);
    static MenuEntries selectionRows(const TagTree& node, const SelectionOptions& options,
                                     const std::shared_ptr<const TagMenu>& menu);

    MenuEntries tagRow(const Tag& tag, const std::string& title, bool pinNamedByID,
                       const FontIDList& fontIDs, const NameSets& names) const;

    std::vector<Tag> pinnedTags_;
    std::string detachFormat_;
    std::string unpinFormat_;
    std::string pinFormat_;
};

} // namespace glyphora
