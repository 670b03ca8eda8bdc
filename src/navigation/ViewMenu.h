#pragma once
// The items of the View menu, as data: the overview layouts, grouping,
// sorting, selection mode, alignment, the preview's display options, size
// and tracking steps, preview colours and night mode. Every function makes a
// new item (states read from the preferences now); nothing is kept, so two
// calls never share an item and the same item can feed two menus. The view
// layer turns items into menu actions (window/qt/ViewMenuActions.h).
//
// Shortcuts are Qt's portable key texts: the menu's Command becomes Ctrl and
// Option Alt, so that items marked "Alt only" answer Alt plus their key.
// Images name an icon of the desktop's icon theme or, for the program's own
// pictures, an asset of ui/theme/ImageResource.h. Main thread only.

#include "platform/facilities/scripting/KeyCode.h"
#include "navigation/ViewAction.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct ViewMenuImage {
    // A freedesktop icon-theme name; empty for none.
    std::string iconName;
    // The name of one of the program's own images; empty for none.
    std::string asset;
    bool empty() const { return iconName.empty() && asset.empty(); }
    bool operator==(const ViewMenuImage&) const = default;
};

struct ViewMenuItem {
    enum class Kind { item, separator };

    Kind kind = Kind::item;
    // Localised.
    std::string title;
    // The title marks its access key with "&" ("&&" an ampersand), as the
    // program's own titles do; otherwise (a name from data, a title shared
    // with places that are no menu) every "&" in it is text.
    bool marked = false;
    std::optional<ViewAction> action;
    // Qt's portable key text ("Ctrl+1", "Alt+G"), or empty.
    std::string shortcut;
    ItemValue value;
    ItemState state = ItemState::off;
    ViewMenuImage image;
    // Shown in place of the item before it while Alt is held; its shortcut
    // works whether it shows or not.
    bool alternate = false;
    // Never shown; its shortcut works all the same.
    bool hidden = false;
    // 0 for none.
    int tag = 0;
    // A row of a chooser that performs it itself (PreviewMenuSource): its
    // number there; 0 for none. Such a row carries no action.
    int choice = 0;
    std::string toolTip;
    bool hasSubmenu = false;
    std::vector<ViewMenuItem> submenu;

    static ViewMenuItem separator()
    {
        ViewMenuItem item;
        item.kind = Kind::separator;
        return item;
    }
    bool isSeparator() const { return kind == Kind::separator; }
};

using ViewMenuItems = std::vector<ViewMenuItem>;

// What the keys that type "+" type without a modifier, other than "+"
// itself, once each in the order found, on the keyboard layout in use: their
// Alt shortcuts also increase tracking. On the common layouts this is "=",
// the plus key's own character; where "+" has a key of its own, nothing.
std::vector<std::string> plusKeyAlternatives(const KeyCode::Table& layout = KeyCode::table());

class ViewMenu {
public:
    // The tag of the alignment item.
    static constexpr int alignmentTag = 1;

    static ViewMenuItem gridItem();
    static ViewMenuItem columnItem();
    static ViewMenuItem listItem();
    static ViewMenuItem collapseFamiliesItem();
    // A submenu with one item per ordering key, the saved key checked.
    static ViewMenuItem sortingItem();
    static ViewMenuItem selectionModeItem();
    // A submenu of the three alignments.
    static ViewMenuItem alignmentItem();
    static ViewMenuItem autoSizeItem();
    static ViewMenuItem metricsItem();
    static ViewMenuItem fontSmoothingItem();
    static ViewMenuItem outlinedTextItem();
    static ViewMenuItem underlinedTextItem();
    static ViewMenuItem increaseSizeItem();
    // Increase Tracking, then one hidden twin per plusKeyAlternatives() of
    // the layout, but none on a digit's key (Alt+digit chooses a source).
    static ViewMenuItems increaseTrackingItems(const KeyCode::Table& layout = KeyCode::table());
    static ViewMenuItem decreaseSizeItem();
    static ViewMenuItem decreaseTrackingItem();
    static ViewMenuItem showColorsItem();
    static ViewMenuItem resetColorsItem();
    static ViewMenuItem nightModeItem();
    // Hide Sidebar or Show Sidebar, for the key window's sidebar, Ctrl+Alt+S.
    static ViewMenuItem sidebarItem(bool shown);
    static std::string sidebarTitle(bool shown);

    // The item of one ordering key, and of one alignment.
    static ViewMenuItem orderingItem(Ordering::Key key, const Ordering& current);
    static ViewMenuItem alignmentChoice(DisplayConfig::Alignment alignment);
};

// The detail views as menu items, in two groups (the family's previews and
// list; characters, text, features, variations, info) with one separator
// between them: the given action, the selected view checked, Ctrl+1 to
// Ctrl+7 when numbered.
ViewMenuItems detailContentMenuItems(ViewAction action, std::optional<DetailTab> selected, bool numbered);
// The localised title of a detail view.
std::string detailTitle(DetailTab tab);
// Its title in the menus, its access key marked.
std::string detailMenuTitle(DetailTab tab);

} // namespace glyphora
