#pragma once
// Menus as data (the sidebar's, the tag menus, the font menus): each row's
// title, the command it sends with what it carries, its check state, whether
// it can be chosen, the keys that choose it and the row it stands in for
// while modifier keys are held. The builders put menus together here, where
// tests read them; ui/menus/qt/MenuEntryRenderer turns them into QMenus.

#include "library/Tag.h"

#include <functional>
#include <memory>
#include <optional>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

// Modifier keys as the desktop names them (the other platform's Command is
// Ctrl, its Option is Alt and its Control, where a third key is needed, Meta).
namespace MenuModifier {
inline constexpr unsigned none = 0;
inline constexpr unsigned shift = 1;
inline constexpr unsigned ctrl = 2;
inline constexpr unsigned alt = 4;
inline constexpr unsigned meta = 8;
} // namespace MenuModifier
using MenuModifiers = unsigned;

enum class MenuState { off, on, mixed };

// A row's image: a named system symbol (shown through the desktop's icon
// theme, see menuIconName) or one of the program's own images.
struct MenuImage {
    enum class Source { symbol, asset };
    Source source = Source::symbol;
    std::string name;

    static MenuImage symbol(std::string name) { return {Source::symbol, std::move(name)}; }
    static MenuImage asset(std::string name) { return {Source::asset, std::move(name)}; }
    friend bool operator==(const MenuImage&, const MenuImage&) = default;
};

// The icon-theme name of a system symbol; none for a symbol the icon theme
// has no counterpart of and for the program's own images.
std::optional<std::string> menuIconName(const MenuImage& image);

// A tag with the outline row that shows it (rename).
struct TagAndRow {
    Tag tag;
    int row = -1;
    friend bool operator==(const TagAndRow&, const TagAndRow&) = default;
};

// Texts that many rows of one menu carry (font ids, file ids, paths): one
// list shared by them all and never changed, so that a menu for thousands
// of fonts does not copy thousands of texts a row (and again each time a row
// is copied). Compares by its texts.
class TextList {
public:
    TextList() : texts_(std::make_shared<const std::vector<std::string>>()) {}
    TextList(std::vector<std::string> texts) : texts_(std::make_shared<const std::vector<std::string>>(std::move(texts))) {}
    TextList(std::initializer_list<std::string> texts) : TextList(std::vector<std::string>(texts)) {}

    const std::vector<std::string>& values() const { return *texts_; }
    operator const std::vector<std::string>&() const { return *texts_; }
    auto begin() const { return texts_->begin(); }
    auto end() const { return texts_->end(); }
    std::size_t size() const { return texts_->size(); }
    bool empty() const { return texts_->empty(); }
    friend bool operator==(const TextList& a, const TextList& b) { return a.texts_ == b.texts_ || *a.texts_ == *b.texts_; }

private:
    std::shared_ptr<const std::vector<std::string>> texts_;
};
using FontIDList = TextList;

// The tag an attach or detach row applies and the fonts (by id) it applies
// it to, in the order of the fonts the menu was made for.
struct TagTarget {
    Tag tag;
    FontIDList fonts;
    friend bool operator==(const TagTarget&, const TagTarget&) = default;
};

// A font to open in the detail pane, at a tab ("info", "familyList",
// "features", "variations"; none: the pane's current tab).
struct FontDetailTarget {
    std::string fontID;
    std::optional<std::string> tab;
    friend bool operator==(const FontDetailTarget&, const FontDetailTarget&) = default;
};

// The fonts of a pairing, in order, and the one that leads it (the menu's
// list of ids, shared, not copied).
struct FontPairTarget {
    FontIDList fontIDs;
    std::string primaryID;
    friend bool operator==(const FontPairTarget&, const FontPairTarget&) = default;
};

// What a row carries to its command: nothing, a tag, a list of tags, a tag
// and its row, a row number, an attach target, a name (the attach row's
// origin, a font id), a list of texts (paths, file ids, values to copy), a
// font to show, or the fonts of a pairing.
using MenuPayload = std::variant<std::monostate, Tag, std::vector<Tag>, TagAndRow, int, TagTarget, std::string,
                                 TextList, FontDetailTarget, FontPairTarget>;

// A row drawn as a block of wrapping text (a path, notes) instead of a title.
// Clicking it sends the row's command; `keepsMenuOpen` rows instead switch
// the rows of their menu listed in `toggles` (by index in that menu) between
// their two modes, as MenuEntryRenderer describes, and leave the menu open.
struct MenuRowView {
    std::string text;
    bool smallText = true;
    // 0: no limit.
    int maxLines = 0;
    double minWidth = 0;
    // A short text at the trailing edge (a key's symbol).
    std::string trailing;
    bool keepsMenuOpen = false;
    std::vector<int> toggles;
    friend bool operator==(const MenuRowView&, const MenuRowView&) = default;
};

struct MenuEntry {
    enum class Kind {
        item,      // a row that can be chosen, or that opens a submenu
        header,    // a bold title without command, with an optional count badge
        separator, // a line
    };

    Kind kind = Kind::item;
    std::string title;
    // The command sent ("onDeleteTags:"); a row without one shows disabled
    // unless it opens a submenu.
    std::string action;
    MenuPayload payload;
    MenuState state = MenuState::off;
    bool enabled = true;
    bool hidden = false;
    // The key that chooses the row (a Qt key name: "Down", "1", "Return"),
    // with its modifiers.
    std::string key;
    MenuModifiers keyModifiers = MenuModifier::none;
    // An alternate row directly follows the row it stands in for and shows in
    // its place while these modifiers are held; 0 for a primary row.
    MenuModifiers alternateModifiers = MenuModifier::none;
    std::optional<MenuImage> image;
    // The image shown in place of the check mark in the on state.
    std::optional<MenuImage> onStateImage;
    // Headers: the count shown in a badge; empty shows none.
    std::string badge;
    bool hasSubmenu = false;
    std::vector<MenuEntry> submenu;
    // Makes the submenu's rows when it shows, in place of `submenu`: the
    // levels of a tag tree (a library may have 100,000 tags) are made only
    // when opened. Rows that share a submenu share the source.
    std::shared_ptr<const std::function<std::vector<MenuEntry>()>> submenuSource;
    std::string toolTip;
    // A value shown after the title, two spaces apart, in the secondary colour.
    std::string secondary;
    // Levels of indentation of the title.
    int indentation = 0;
    std::optional<MenuRowView> view;

    static MenuEntry item(std::string title, std::string action, MenuPayload payload = {});
    static MenuEntry header(std::string title, std::string badge = {});
    static MenuEntry separator();
    static MenuEntry withSubmenu(std::string title, std::vector<MenuEntry> submenu);
    static MenuEntry withSubmenu(std::string title, std::function<std::vector<MenuEntry>()> source);

    // The submenu's rows: made by the source when there is one.
    std::vector<MenuEntry> submenuRows() const;

    bool isSeparator() const { return kind == Kind::separator; }
    bool isAlternate() const { return alternateModifiers != MenuModifier::none; }
    // Whether the row can be chosen as shown.
    bool shownEnabled() const;

    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

using MenuEntries = std::vector<MenuEntry>;

} // namespace glyphora
