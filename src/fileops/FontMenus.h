#pragma once
// The font context menus as data: the menu itself, its sections, the info
// and families submenus, and the activation and collection menus. Built
// anew per request from the store; the rows name the commands of
// FontCommand, and rows whose window the owner's hooks (FontMenuHooks)
// cannot open are disabled. fileops/qt/FontMenuView shows them as QMenus.
//
// Main thread.

#include "fileops/MenuFonts.h"
#include "fileops/StoredFonts.h"
#include "fileops/TagMenu.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedFont.h"
#include "ui/menus/MenuEntry.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class Database;
class FontMenuHooks;
struct ManagedFamily;

// The texts in order, the separator between each two.
std::string joinedTexts(const std::vector<std::string>& texts, const std::string& separator);

class FontMenus {
public:
    // Where a menu was opened and the font under the pointer: single and
    // collected always name one, family and targeted may.
    using Origin = TagMenu::Origin;

    // The title of a font menu and its count badge (empty: none).
    struct MenuTitle {
        std::string title;
        std::string badge;
        friend bool operator==(const MenuTitle&, const MenuTitle&) = default;
    };

    // `hooks` (the menus' owner) outlive the menus: they say which rows are
    // enabled.
    FontMenus(const FontMenuHooks& hooks, std::optional<DatabaseConfiguration> configuration);
    // The store the menus read.
    const StoredFonts& stored() const { return stored_; }

    MenuTitle menuTitle(const std::vector<ManagedFont>& fonts, const Origin& origin);
    MenuTitle menuTitleOf(const MenuFonts& fonts, const Origin& origin);
    bool isSameFamily(const std::vector<ManagedFont>& fonts, const ManagedFont& font);
    // The font context menu. activationEnabled false disables the three
    // activation rows.
    MenuEntries menu(const std::vector<ManagedFont>& fonts, const Origin& origin, bool activationEnabled = true);
    // The same for fonts known by their keys and ids: it reads no font
    // record but that of the font under the pointer.
    MenuEntries menuOf(const MenuFonts& fonts, const Origin& origin, bool activationEnabled = true);
    // The activation rows alone: disabled where the context menu hides them.
    MenuEntries activationMenu(const std::vector<ManagedFont>& fonts, bool enabled);
    MenuEntries collectionMenu(const std::vector<ManagedFont>& fonts, const Origin& origin, bool enabled, bool canSelect);

    // Sections, also for other menus.
    MenuEntry tagsItem(const std::vector<ManagedFont>& fonts, const Origin& origin);
    // The primary activation row, its Alt alternate, Deactivate.
    MenuEntries tagItems(const std::vector<ManagedFont>& fonts);
    MenuEntries trashItems(const std::vector<ManagedFont>& fonts);
    MenuEntries pathnameItems(const std::vector<ManagedFont>& fonts);
    // A file of the fonts: its bookmark's id and path.
    struct FontFile {
        std::string id;
        std::string path;
    };
    // The same from the fonts' files (each once), read once for both by a
    // menu of thousands of fonts.
    MenuEntries trashItems(const std::vector<ManagedFont>& fonts, const std::vector<FontFile>& files);
    MenuEntries pathnameItems(const std::vector<ManagedFont>& fonts, const std::vector<FontFile>& files);
    MenuEntries infoMenu(const ManagedFont& font);
    MenuEntry familiesItem(const std::vector<ManagedFont>& fonts, const std::optional<ManagedFont>& target);
    MenuEntry pairItem(const std::vector<ManagedFont>& fonts, const std::string& primaryID);
    MenuEntry previewItem();

    // A fact row: label, two spaces, the value on one line; copies the value
    // as it is. None without a value.
    static std::optional<MenuEntry> copyItem(const std::string& label, const std::optional<std::string>& value);
    // The reveal row's tool tip: five paths, then "+n more".
    static std::string pathsToolTip(const std::vector<std::string>& paths);
    // The badge of several fonts of one family: "3 • 12" with narrow spaces
    // around the bullet; the count alone when it is the family's.
    static std::string familyBadge(std::size_t given, std::optional<std::size_t> stored);
    // The names of the tags every font carries and of those only some carry.
    static TagMenu::NameSets tagNameSets(const std::vector<ManagedFont>& fonts, Database& db);
    static TagMenu::NameSets tagNameSets(const std::vector<ObjectKey>& fonts, Database& db);

private:
    // Whether the fonts are active: none given, none, every one, some.
    enum class Activation { empty, none, all, mixed };
    // What the menu shows of its fonts beyond their records, read for all of
    // them at once.
    struct Selection;
    Selection readSelection(const MenuFonts& fonts, bool withFiles);
    MenuEntry tagsRow(const MenuFonts& fonts, const Origin& origin);
    MenuEntries trashRows(std::size_t fontCount, const std::vector<FontFile>& files);
    MenuEntries pathnameRows(std::size_t fontCount, const std::vector<FontFile>& files);
    MenuEntry pairRow(const FontIDList& ids, const std::string& primaryID);
    MenuEntries tagItems(const FontIDList& ids, Activation activation);
    MenuEntry familiesItem(const std::optional<ManagedFont>& target, std::vector<ObjectKey> families,
                           const FontIDList& ids);

    // The submenus made when they open hold what they read with, never the
    // menus object itself.
    static MenuEntries infoRows(const StoredFonts& stored, const ManagedFont& font);
    static MenuEntries familyFontItems(const StoredFonts& stored, const std::string& familyName,
                                       const std::optional<ManagedFont>& target);
    static MenuEntry decorated(MenuEntry item, const ManagedFont& face, const std::optional<ManagedFont>& target,
                               bool isMain, const ManagedFamily* family);
    static std::optional<MenuEntry> siblingsItem(const StoredFonts& stored, const ManagedFont& font, bool isVariable);
    static std::optional<MenuEntry> variableAxesItem(const StoredFonts& stored, const ManagedFont& font,
                                                     bool isVariable);
    static std::optional<MenuEntry> featuresItem(const StoredFonts& stored, const ManagedFont& font);

    const FontMenuHooks& hooks_;
    StoredFonts stored_;
};

} // namespace glyphora
