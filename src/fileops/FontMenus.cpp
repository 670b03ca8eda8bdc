#include "fileops/FontMenus.h"

#include "fileops/FilePathFormatter.h"
#include "fileops/FontCommand.h"
#include "fileops/FontMenuHooks.h"

#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "library/ImportedDirectoryFinder.h"
#include "library/StoredFontLabels.h"
#include "library/TagStorage.h"
#include "library/TagTree.h"
#include "library/TagTreeBuilder.h"
#include "parsing/FontFeature.h"
#include "storage/repos/ActivationRepo.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FamilyRepo.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/repos/FeatureStorage.h"
#include "storage/repos/FontRepo.h"
#include "storage/repos/FormatInfo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFeature.h"
#include "storage/ManagedTag.h"
#include "storage/ManagedVarAxis.h"
#include "storage/repos/TagRepo.h"
#include "ui/base/SharedTexts.h"

#include <unicode/datefmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace glyphora {

namespace {

using Kind = TagMenu::Origin::Kind;

// The titles every menu shares, looked up once per process.
struct MenuTexts {
    std::string selected = tr("context.title.selected", "Selected Fonts", "Context menu title for several fonts");
    std::string collected = tr("context.title.multiple", "Collected Fonts", "Context menu title for collected fonts");
    std::string familyFormat = tr("context.title.family", "%@ Family", "Context menu title for fonts of one family");
    std::string tags = tr("context.tags", "Tags", "Context menu tags submenu");
    std::string activate = tr("context.activate", "Activate", "Context menu activate");
    std::string activateTemporarily =
        tr("context.activate.temporarily", "Activate Temporarily", "Context menu activate for this session");
    std::string deactivate = tr("context.deactivate", "Deactivate", "Context menu deactivate");
    std::string activation = tr("context.activate.title", "Activation", "Context menu activation submenu");
    std::string selectAll = tr("context.collected.select", "Select All", "Context menu selecting collected fonts");
    std::string clearCollected =
        tr("context.clear.collected", "Clear Collected Fonts", "Context menu emptying the Quick Collection");
    std::string details = tr("context.details", "View Details", "Context menu opening the detail pane");
    std::string compare = tr("context.compare", "Compare", "Context menu comparing a font");
    std::string pair = tr("context.pair", "Pair...", "Context menu opening the pairing studio");
    std::string preview = tr("context.preview", "Preview", "Context menu preview submenu");
    std::string adjustPreview = tr("context.preview.adjust", "Adjust Preview...", "Context menu preview options");
    std::string trash = tr("context.trash", "Move Font to Trash", "Context menu moving one font to the Trash");
    std::string trashMulti = tr("context.trash.multi", "Move Fonts to Trash", "Context menu moving fonts to the Trash");
    std::string forget = tr("context.forget", "Remove from Library", "Context menu removing fonts from the library");
    std::string info = tr("context.info", "Info", "Context menu info submenu");
    std::string reveal = tr("showInFinder", "Show in File Manager", "Reveals files in the file manager");
    std::string copyPathname = tr("context.pathname", "Copy Pathname", "Context menu copying one path");
    std::string copyPathnames = tr("context.pathnames", "Copy Pathnames", "Context menu copying paths");
    std::string copyToClipboard = tr("context.info.copy", "Copy to clipboard", "Tool tip of info rows");
    std::string family = tr("context.families.singular", "Family", "Context menu family submenu");
    std::string families = tr("context.families.plural", "Families", "Context menu families submenu");
    std::string edit = tr("context.families.edit", "Edit...", "Context menu editing a family");
    std::string editMultiple =
        tr("context.families.edit.multiple", "Edit %d Families...", "Context menu editing several families");
    std::string more = tr("context.families.more", "+ %d more", "Context menu families not listed");
    std::string resetMain = tr("families.primary.reset", "Reset Main Preview", "Context menu resetting the main face");
    std::string mainPreview = tr("families.primary", "Main Preview", "Tool tip of the family's main face");
    std::string changeMain = tr("families.primary.change", "Change Main Preview", "Context menu choosing the main face");
    std::string originalFamily =
        tr("context.families.original", "Original Family: %@", "Tool tip of a face moved into a family");
};

const MenuTexts& texts()
{
    static const MenuTexts shared;
    return shared;
}

std::string fontName(const ManagedFont& font)
{
    return font.localizedDisplayName.value_or(font.displayName);
}

std::vector<std::string> idsOf(const std::vector<ManagedFont>& fonts)
{
    std::vector<std::string> ids;
    ids.reserve(fonts.size());
    for (const auto& font : fonts)
        ids.push_back(font.id);
    return ids;
}

// The files (their bookmarks' ids and paths), in the order given (each key
// once): one read of the two columns for all.
std::vector<FontMenus::FontFile> bookmarkFiles(const std::vector<ObjectKey>& keys, Database& db)
{
    std::vector<std::pair<ObjectKey, FontMenus::FontFile>> read;
    read.reserve(keys.size());
    db.values<ManagedBookmark>(keys, {"id", "path"}, [&read](ObjectKey key, StoredRow& row) {
        FontMenus::FontFile file;
        stored::fromStored(row[0], file.id);
        stored::fromStored(row[1], file.path);
        read.emplace_back(key, std::move(file));
    });
    std::vector<FontMenus::FontFile> ordered;
    ordered.reserve(read.size());
    for (const auto key : keys) {
        const auto it = std::lower_bound(read.begin(), read.end(), key,
                                         [](const auto& file, ObjectKey wanted) { return file.first < wanted; });
        if (it != read.end() && it->first == key)
            ordered.push_back(std::move(it->second));
    }
    return ordered;
}

std::string dateText(std::chrono::system_clock::time_point date)
{
    static const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort));
    if (!format)
        return {};
    icu::UnicodeString text;
    const double millis = double(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
    format->format(millis, text);
    std::string utf8;
    return text.toUTF8String(utf8);
}

// When a font was last activated, as its detail says it: a dash for never,
// the infinity sign for a system font found active (its stored date is the
// 1970 marker, not a day), "Before" and the day for a date learnt only
// approximately (a font found active by the monitor).
std::string activationText(const ManagedFont& font)
{
    if (!font.activated)
        return "\u2013";
    using Determination = ActivationRepo::ActivationMeta::Determination;
    switch (ActivationRepo::ActivationMeta::determination(*font.activated)) {
    case Determination::system:
        return "\u221E";
    case Determination::approximate: {
        static const std::unique_ptr<icu::DateFormat> day(
            icu::DateFormat::createDateInstance(icu::DateFormat::kMedium));
        if (!day)
            return {};
        icu::UnicodeString text;
        day->format(double(std::chrono::duration_cast<std::chrono::milliseconds>(
                               font.activated->time_since_epoch())
                               .count()),
                    text);
        std::string utf8;
        return sharedtexts::fontActivatedBeforeShort() + " " + text.toUTF8String(utf8);
    }
    case Determination::exact:
        break;
    }
    return dateText(*font.activated);
}

// A path as the menus show it: its folders and name joined with " › ".
std::string displayPath(const std::string& path)
{
    return FilePathFormatter(nullptr).components(path, path, false);
}

MenuEntry titled(std::string title, std::string action, MenuPayload payload, std::optional<MenuImage> image = {})
{
    MenuEntry entry = MenuEntry::item(std::move(title), std::move(action), std::move(payload));
    entry.image = std::move(image);
    return entry;
}

} // namespace

std::string joinedTexts(const std::vector<std::string>& texts, const std::string& separator)
{
    std::string text;
    for (std::size_t index = 0; index < texts.size(); ++index) {
        if (index > 0)
            text += separator;
        text += texts[index];
    }
    return text;
}

FontMenus::FontMenus(const FontMenuHooks& hooks, std::optional<DatabaseConfiguration> configuration)
    : hooks_(hooks), stored_(std::move(configuration))
{
}

struct FontMenus::Selection {
    Activation activation = Activation::empty;
    // The fonts' stored families, each once, in the order of their first font.
    std::vector<ObjectKey> families;
    // The fonts' files, each once, in the order the fonts name them.
    std::vector<FontFile> files;
};

FontMenus::Selection FontMenus::readSelection(const MenuFonts& fonts, bool withFiles)
{
    using Op = StorePredicate::Operator;
    Selection selection;
    if (fonts.empty())
        return selection;
    auto db = stored_.database();
    // The families and files the fonts link come with them: no font is read.
    selection.families = fonts.families();
    if (withFiles)
        selection.files = bookmarkFiles(fonts.bookmarks(), *db);
    // The active fonts among them: those attached to the stored tag (or
    // selected by the tag's own predicate while the library has none),
    // found through the tag, not font by font. A font deleted meanwhile is
    // not active. The fewer of the two lists is hashed.
    const Tag active = Tag::active();
    const bool stored = !db->keys<ManagedTag>({StorePredicate::compare("name", Op::equal, active.id())}).empty();
    const std::vector<ObjectKey> activeKeys =
        db->keys<ManagedFont>({stored ? StorePredicate::any("tags.name", Op::equal, active.id()) : active.predicate()});
    std::size_t activeCount = 0;
    std::size_t givenCount = fonts.size();
    if (activeKeys.size() < fonts.size()) {
        const std::unordered_set<ObjectKey> activeSet(activeKeys.begin(), activeKeys.end());
        for (const auto key : fonts.keys())
            activeCount += activeSet.contains(key) ? 1 : 0;
    } else {
        const std::unordered_set<ObjectKey> given(fonts.keys().begin(), fonts.keys().end());
        givenCount = given.size();
        for (const auto key : activeKeys)
            activeCount += given.contains(key) ? 1 : 0;
    }
    selection.activation = activeCount == 0            ? Activation::none
                           : activeCount == givenCount ? Activation::all
                                                       : Activation::mixed;
    return selection;
}

TagMenu::NameSets FontMenus::tagNameSets(const std::vector<ManagedFont>& fonts, Database& db)
{
    std::vector<ObjectKey> keys;
    keys.reserve(fonts.size());
    for (const auto& font : fonts)
        keys.push_back(font.key);
    return tagNameSets(keys, db);
}

TagMenu::NameSets FontMenus::tagNameSets(const std::vector<ObjectKey>& fonts, Database& db)
{
    const auto tags = db.objects<ManagedTag>();
    if (fonts.size() <= tags.size()) {
        std::vector<std::vector<std::string>> fontTagNames;
        fontTagNames.reserve(fonts.size());
        for (const auto font : fonts) {
            std::vector<std::string> names;
            for (const auto& stored : db.listObjects(ManagedFont::tags, font))
                names.push_back(stored.name);
            fontTagNames.push_back(std::move(names));
        }
        return TagMenu::commonTagNames(fontTagNames);
    }
    // Many fonts, fewer tags: count the given fonts among each tag's fonts,
    // one read per tag instead of one per font.
    const std::unordered_set<ObjectKey> given(fonts.begin(), fonts.end());
    TagMenu::NameSets sets;
    for (const auto& tag : tags) {
        std::size_t carried = 0;
        for (const auto key : db.backLinkKeys(ManagedTag::fonts, tag.key))
            carried += given.contains(key) ? 1 : 0;
        if (carried == given.size())
            sets.all.insert(tag.name);
        else if (carried > 0)
            sets.some.insert(tag.name);
    }
    return sets;
}

std::string FontMenus::familyBadge(std::size_t given, std::optional<std::size_t> stored)
{
    std::string badge = std::to_string(given);
    if (stored && *stored != given)
        badge += "\u2009\u200A\u2022\u200A\u2009" + std::to_string(*stored);
    return badge;
}

bool FontMenus::isSameFamily(const std::vector<ManagedFont>& fonts, const ManagedFont& font)
{
    // A family's name is its primary key: two faces share a family's name
    // exactly when they link the same family, so no family is read.
    return std::all_of(fonts.begin(), fonts.end(), [&](const ManagedFont& other) { return font.family == other.family; });
}

FontMenus::MenuTitle FontMenus::menuTitle(const std::vector<ManagedFont>& fonts, const Origin& origin)
{
    return menuTitleOf(MenuFonts(fonts), origin);
}

FontMenus::MenuTitle FontMenus::menuTitleOf(const MenuFonts& fonts, const Origin& origin)
{
    const auto& text = texts();
    if (fonts.empty())
        return {text.selected, {}};
    if (fonts.only() && origin.kind != Kind::family)
        return {fontName(*fonts.only()), {}};
    // A family's name is its primary key: two faces share a family's name
    // exactly when they link the same family, so no family is read.
    if (fonts.allInFamily(fonts.firstFamily())) {
        auto db = stored_.database();
        const auto family = db->object<ManagedFamily>(fonts.firstFamily());
        std::optional<std::size_t> stored;
        if (family)
            stored = db->backLinkKeys(ManagedFamily::fonts, family->key).size();
        return {formatLocalized(text.familyFormat, {family ? family->displayName() : std::string("unknown")}),
                familyBadge(fonts.size(), stored)};
    }
    const std::string badge = std::to_string(fonts.size());
    switch (origin.kind) {
    case Kind::single:
    case Kind::family:
        return {text.selected, badge};
    case Kind::collected:
        return {text.collected, badge};
    case Kind::targeted: {
        const auto& preferences = Preferences::shared();
        const auto click = preferences.integer(Preferences::cellActionPrimary());
        const bool collects = (click == 1 || click == 2) && !preferences.boolValue(Preferences::overviewTable());
        return {collects ? text.collected : text.selected, badge};
    }
    }
    return {text.selected, badge};
}

MenuEntries FontMenus::menu(const std::vector<ManagedFont>& fonts, const Origin& origin, bool activationEnabled)
{
    return menuOf(MenuFonts(fonts), origin, activationEnabled);
}

MenuEntries FontMenus::menuOf(const MenuFonts& fonts, const Origin& origin, bool activationEnabled)
{
    Support::logger().info({"Show context"});
    const auto& text = texts();
    // Every row that names the fonts shares one list of their ids.
    const FontIDList& ids = fonts.ids();
    const Selection selection = readSelection(fonts, true);
    MenuEntries entries;
    const auto title = menuTitleOf(fonts, origin);
    MenuEntry header = MenuEntry::header(title.title, title.badge);
    header.enabled = false;
    entries.push_back(std::move(header));
    entries.push_back(MenuEntry::separator());
    entries.push_back(tagsRow(fonts, origin));
    for (MenuEntry item : tagItems(ids, selection.activation)) {
        if (!activationEnabled)
            item.enabled = false;
        entries.push_back(std::move(item));
    }
    entries.push_back(MenuEntry::separator());

    std::optional<ManagedFont> target;
    if (fonts.only())
        target = fonts.only();
    else if (origin.name)
        target = stored_.storedFont(*origin.name);

    if (target) {
        const ManagedFont& font = *target;
        MenuEntry details = titled(text.details, FontCommand::showFontDetails, FontDetailTarget{font.id, "info"},
                                   MenuImage::symbol("plus.magnifyingglass"));
        MenuEntry compare = titled(text.compare, FontCommand::compare, font.id, MenuImage::asset("symbolCompare"));
        MenuEntry pair = pairRow(ids, font.id);
        const bool standsForSelection = fonts.size() == 1 || origin.kind == Kind::single ||
                                        origin.kind == Kind::family || fonts.allInFamily(font.family);
        MenuEntry familiesEntry = familiesItem(font, selection.families, ids);
        MenuEntries head{std::move(details)};
        if (!standsForSelection)
            head.push_back(compare);
        head.push_back(MenuEntry::separator());
        // The font's facts are read when the submenu opens.
        MenuEntry infoEntry = MenuEntry::withSubmenu(
            standsForSelection ? text.info : fontName(font),
            std::function<MenuEntries()>([stored = stored_, font, head = std::move(head)] {
                MenuEntries submenu = head;
                for (auto& row : infoRows(stored, font))
                    submenu.push_back(std::move(row));
                return submenu;
            }));
        infoEntry.image = MenuImage::symbol("info");
        entries.push_back(std::move(infoEntry));
        entries.push_back(std::move(familiesEntry));
        entries.push_back(MenuEntry::separator());
        if (standsForSelection)
            entries.push_back(std::move(compare));
        entries.push_back(std::move(pair));
    } else {
        entries.push_back(familiesItem(std::nullopt, selection.families, ids));
        std::optional<std::string> primary;
        if (origin.name) {
            primary = origin.name;
        } else if (!fonts.empty() && origin.kind == Kind::family) {
            primary = fonts.lowestNeutralID();
        } else if (!fonts.empty()) {
            primary = fonts.firstID();
        }
        if (primary)
            entries.push_back(pairRow(ids, *primary));
    }
    entries.push_back(previewItem());
    entries.push_back(MenuEntry::separator());
    for (auto& item : pathnameRows(fonts.size(), selection.files))
        entries.push_back(std::move(item));
    for (auto& item : trashRows(fonts.size(), selection.files))
        entries.push_back(std::move(item));
    return entries;
}

MenuEntry FontMenus::tagsItem(const std::vector<ManagedFont>& fonts, const Origin& origin)
{
    return tagsRow(MenuFonts(fonts), origin);
}

MenuEntry FontMenus::tagsRow(const MenuFonts& fonts, const Origin& origin)
{
    // The rows are made when the submenu opens: a library's tags (there may
    // be 100,000) are read for none of the font menus that never open it.
    auto db = stored_.database();
    // What the rows need of the fonts, their keys and ids, kept for when the
    // submenu opens (not the fonts themselves: thousands of records).
    const FontIDList& ids = fonts.ids();
    MenuEntry item = MenuEntry::withSubmenu(texts().tags, [db, keys = fonts.keys(), ids, origin] {
        auto tagRepo = std::make_shared<TagRepo>(db);
        TagStorage tags(tagRepo, std::make_shared<DirRepo>(db));
        const TagMenu tagMenu(tags.getPinnedTags());
        const auto names = tagNameSets(keys, *db);

        MenuEntries submenu{TagMenu::attachItem(origin, false)};
        for (auto& entry : tagMenu.menu(ids, names, false))
            submenu.push_back(std::move(entry));
        submenu.push_back(MenuEntry::separator());
        // The user's tags as a tree, parents before their children.
        const auto results = tagRepo->sortedUserTags();
        const auto userTags = results ? results->objects() : std::vector<ManagedTag>{};
        if (!userTags.empty()) {
            TagTreeBuilder builder;
            std::vector<const ManagedTag*> ordered;
            ordered.reserve(userTags.size());
            for (const auto& stored : userTags)
                ordered.push_back(&stored);
            TagTree root(TagTree::Group{"_root", "", std::nullopt});
            root.setChildren(builder.insertAll(ordered, *db));
            for (auto& entry : tagMenu.addItems(root, ids, names))
                submenu.push_back(std::move(entry));
        }
        return submenu;
    });
    item.image = MenuImage::asset("hashtagMiniTemplate");
    return item;
}

MenuEntries FontMenus::tagItems(const std::vector<ManagedFont>& fonts)
{
    const MenuFonts given(fonts);
    return tagItems(given.ids(), readSelection(given, false).activation);
}

MenuEntries FontMenus::tagItems(const FontIDList& ids, Activation state)
{
    const auto& text = texts();
    MenuEntry activate = titled(text.activate, FontCommand::attachTag, TagTarget{Tag::active(), ids},
                                MenuImage::asset("symbolActivatedFull"));
    MenuEntry temporarily = titled(text.activateTemporarily, FontCommand::attachTag, TagTarget{Tag::tempActive(), ids},
                                   MenuImage::asset("symbolActivatedFullTemp"));
    MenuEntry deactivate = titled(text.deactivate, FontCommand::detachTag, TagTarget{Tag::active(), ids},
                                  MenuImage::asset("symbolActivatedNone"));
    activate.hidden = temporarily.hidden = state == Activation::all;
    deactivate.hidden = state == Activation::none;

    const bool temporaryFirst = Preferences::shared().boolValue(Preferences::preferTemporaryActivation());
    MenuEntry primary = temporaryFirst ? std::move(temporarily) : std::move(activate);
    MenuEntry alternate = temporaryFirst ? std::move(activate) : std::move(temporarily);
    if (!alternate.hidden)
        alternate.alternateModifiers = MenuModifier::alt;
    return {std::move(primary), std::move(alternate), std::move(deactivate)};
}

MenuEntry FontMenus::pairItem(const std::vector<ManagedFont>& fonts, const std::string& primaryID)
{
    return pairRow(FontIDList(idsOf(fonts)), primaryID);
}

MenuEntry FontMenus::pairRow(const FontIDList& ids, const std::string& primaryID)
{
    MenuEntry item = titled(texts().pair, FontCommand::pairFonts, FontPairTarget{ids, primaryID},
                            MenuImage::asset("symbolPairing"));
    item.enabled = hooks_.canPairFonts();
    return item;
}

MenuEntry FontMenus::previewItem()
{
    MenuEntries submenu{MenuEntry::item(texts().adjustPreview, FontCommand::showPreviewOptions)};
    for (auto& entry : hooks_.previewRows())
        submenu.push_back(std::move(entry));
    MenuEntry item = MenuEntry::withSubmenu(texts().preview, std::move(submenu));
    item.image = MenuImage::asset("symbolPreview");
    return item;
}

MenuEntries FontMenus::trashItems(const std::vector<ManagedFont>& fonts)
{
    const MenuFonts given(fonts);
    return trashRows(given.size(), bookmarkFiles(given.bookmarks(), *stored_.database()));
}

MenuEntries FontMenus::trashItems(const std::vector<ManagedFont>& fonts, const std::vector<FontFile>& files)
{
    return trashRows(fonts.size(), files);
}

MenuEntries FontMenus::trashRows(std::size_t fontCount, const std::vector<FontFile>& files)
{
    const auto& text = texts();
    std::vector<std::string> ids;
    for (const auto& bookmark : files)
        ids.push_back(bookmark.id);
    const TextList shared(std::move(ids));
    MenuEntry trash = titled(fontCount < 2 ? text.trash : text.trashMulti, FontCommand::trash, shared,
                             MenuImage::symbol("trash"));
    std::vector<std::string> paths;
    for (const auto& file : files)
        paths.push_back(file.path);
    if (auto refusal = hooks_.trashRefusal(paths)) {
        trash.enabled = false;
        trash.toolTip = std::move(*refusal);
    }
    MenuEntry forget = titled(text.forget, FontCommand::forget, shared, MenuImage::symbol("minus.circle"));
    forget.alternateModifiers = MenuModifier::alt;
    return {std::move(trash), std::move(forget)};
}

std::string FontMenus::pathsToolTip(const std::vector<std::string>& paths)
{
    constexpr std::size_t shown = 5;
    std::vector<std::string> lines(paths.begin(), paths.begin() + std::min(paths.size(), shown));
    if (paths.size() > shown)
        lines.push_back("+" + std::to_string(paths.size() - shown) + " more");
    return joinedTexts(lines, "\n\n");
}

MenuEntries FontMenus::pathnameItems(const std::vector<ManagedFont>& fonts)
{
    const MenuFonts given(fonts);
    return pathnameRows(given.size(), bookmarkFiles(given.bookmarks(), *stored_.database()));
}

MenuEntries FontMenus::pathnameItems(const std::vector<ManagedFont>& fonts, const std::vector<FontFile>& files)
{
    return pathnameRows(fonts.size(), files);
}

MenuEntries FontMenus::pathnameRows(std::size_t fontCount, const std::vector<FontFile>& files)
{
    const auto& text = texts();
    std::vector<std::string> paths;
    std::unordered_set<std::string> seen;
    for (const auto& bookmark : files)
        if (seen.insert(bookmark.path).second)
            paths.push_back(bookmark.path);
    const std::string toolTip = pathsToolTip(paths);
    const TextList shared(std::move(paths));
    MenuEntry reveal = titled(text.reveal, FontCommand::reveal, shared, MenuImage::symbol("finder"));
    reveal.toolTip = toolTip;
    MenuEntry copy = titled(fontCount >= 2 ? text.copyPathnames : text.copyPathname, FontCommand::copy, shared,
                            MenuImage::symbol("document.on.document"));
    copy.alternateModifiers = MenuModifier::alt;
    return {std::move(reveal), std::move(copy)};
}

std::optional<MenuEntry> FontMenus::copyItem(const std::string& label, const std::optional<std::string>& value)
{
    if (!value)
        return std::nullopt;
    MenuEntry item = MenuEntry::item(label, FontCommand::copy, std::vector<std::string>{*value});
    // On one line: every line break becomes a space.
    std::string oneLine;
    const std::string_view text = *value;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char c = text[index];
        // NEL (U+0085), LS (U+2028) and PS (U+2029) break lines too.
        const std::size_t wide = text.substr(index, 2) == "\xC2\x85"                                       ? 2
                                 : text.substr(index, 3) == "\xE2\x80\xA8" || text.substr(index, 3) == "\xE2\x80\xA9" ? 3
                                                                                                           : 0;
        if (c == '\n' || c == '\r' || c == '\v' || c == '\f' || wide > 0) {
            if (c == '\r' && index + 1 < text.size() && text[index + 1] == '\n')
                ++index;
            if (wide > 0)
                index += wide - 1;
            oneLine += ' ';
        } else {
            oneLine += c;
        }
    }
    item.secondary = oneLine;
    item.toolTip = texts().copyToClipboard;
    return item;
}

MenuEntries FontMenus::infoMenu(const ManagedFont& font)
{
    return infoRows(stored_, font);
}

MenuEntries FontMenus::infoRows(const StoredFonts& stored, const ManagedFont& font)
{
    auto db = stored.database();
    MenuEntries entries;
    const auto add = [&](std::optional<MenuEntry> entry) {
        if (entry)
            entries.push_back(std::move(*entry));
    };
    std::optional<std::string> kind;
    bool isVariable = false;
    try {
        FeatureStorage features{FeatureRepo(db)};
        FormatInfo format(font, features);
        kind = format.displayName();
        isVariable = format.isVariable();
    } catch (const std::exception&) {
        // No kind; the font counts as not variable.
    }
    const auto family = db->object<ManagedFamily>(font.family);
    const std::string familyValue = family ? family->displayName() : std::string("unknown");
    const auto bookmark = db->object<ManagedBookmark>(font.bookmark);

    add(copyItem(tr("context.info.name", "Name", "Info row"), fontName(font)));
    add(copyItem(tr("font.family", "Family", "Info row"), familyValue));
    if (font.familyName != familyValue)
        add(copyItem(tr("context.info.family.original", "Original Family", "Info row"), font.familyName));
    add(copyItem(tr("font.postscript", "PostScript Name", "Info row"), font.name));
    add(copyItem(tr("font.designer", "Designer", "Info row"), font.designer));
    add(copyItem(tr("font.manufacturer", "Manufacturer", "Info row"), font.manufacturer));
    add(copyItem(tr("font.kind", "Kind", "Info row"), kind));
    add(copyItem(tr("font.version", "Version", "Info row"), font.displayVersion()));
    add(copyItem(tr("context.info.imported", "Imported", "Info row"), dateText(font.imported)));
    add(copyItem(tr("font.activated", "Last Activated", "Info row"),
                 activationText(font)));
    if (bookmark)
        add(copyItem(tr("context.info.file", "File", "Info row"), std::filesystem::path(bookmark->path).filename().string()));
    {
        ImportedDirectoryFinder finder(std::make_shared<DirRepo>(db));
        add(copyItem(tr("context.info.location", "Location", "Info row"), locationTag(font, *db, finder).displayName()));
    }
    entries.push_back(MenuEntry::separator());
    if (bookmark) {
        MenuEntry path = MenuEntry::item({}, FontCommand::reveal, std::vector<std::string>{bookmark->path});
        path.view = MenuRowView{displayPath(bookmark->path), true, 0, 250, {}, false, {}};
        path.toolTip = texts().reveal;
        entries.push_back(std::move(path));
    }
    entries.push_back(MenuEntry::separator());
    if (!font.notes.empty()) {
        MenuEntry notes = MenuEntry::item({}, FontCommand::showFontDetails, FontDetailTarget{font.id, "info"});
        notes.view = MenuRowView{font.notes, true, 10, 250, {}, false, {}};
        notes.toolTip = tr("font.notes", "Notes", "Tool tip of the notes row");
        entries.push_back(std::move(notes));
    }
    entries.push_back(MenuEntry::separator());
    add(siblingsItem(stored, font, isVariable));
    add(variableAxesItem(stored, font, isVariable));
    add(featuresItem(stored, font));
    return entries;
}

std::optional<MenuEntry> FontMenus::siblingsItem(const StoredFonts& stored, const ManagedFont& font, bool isVariable)
{
    auto db = stored.database();
    const auto siblings = font.siblingsInFile(*db);
    if (!siblings) {
        Support::logger().error({"Could not get siblings for font", font.name});
        return std::nullopt;
    }
    if (siblings->size() < 2)
        return std::nullopt;
    const std::string viewFormat = tr("context.details.view", "View %@", "Tool tip of a face of the font's file");
    MenuEntries submenu;
    for (const auto& face : *siblings) {
        MenuEntry item = MenuEntry::item(styleName(face), FontCommand::showFontDetails,
                                         FontDetailTarget{face.id, "familyList"});
        item.toolTip = formatLocalized(viewFormat, {fontName(face)});
        submenu.push_back(std::move(item));
    }
    MenuEntry parent = MenuEntry::withSubmenu(
        isVariable ? tr("context.info.variations", "Variations", "Info submenu of a variable font's instances")
                   : tr("context.info.container", "Font Container", "Info submenu of the faces of a file"),
        std::move(submenu));
    parent.secondary = std::to_string(siblings->size());
    return parent;
}

std::optional<MenuEntry> FontMenus::variableAxesItem(const StoredFonts& stored, const ManagedFont& font,
                                                     bool isVariable)
{
    if (!isVariable)
        return std::nullopt;
    auto db = stored.database();
    MenuEntries submenu;
    for (const auto& axis : db->listObjects(ManagedFont::variationAxes, font.key))
        submenu.push_back(MenuEntry::item(axis.name, FontCommand::showFontDetails, FontDetailTarget{font.id, "variations"}));
    MenuEntry parent = MenuEntry::withSubmenu(tr("context.info.variableAxes", "Variable Axes", "Info submenu of axes"),
                                              std::move(submenu));
    parent.secondary = std::to_string(parent.submenu.size());
    return parent;
}

std::optional<MenuEntry> FontMenus::featuresItem(const StoredFonts& stored, const ManagedFont& font)
{
    auto db = stored.database();
    std::vector<std::string> keys;
    for (const auto& feature : db->listObjects(ManagedFont::features, font.key))
        keys.push_back(feature.name);
    if (std::find(keys.begin(), keys.end(), "layoutFeatures") == keys.end())
        return std::nullopt;
    std::vector<std::string> features;
    std::vector<std::string> technologies;
    for (const auto& key : keys) {
        if (auto feature = FontFeature::fromRawValue(key))
            features.push_back(feature->displayName());
        if (key == "OpenType")
            technologies.push_back("OpenType");
        else if (key == "AppleAdvancedTypography")
            technologies.push_back("Apple Advanced Typography");
    }
    std::sort(features.begin(), features.end());
    std::sort(technologies.begin(), technologies.end());
    MenuEntries submenu;
    const auto row = [&](const std::string& name) {
        submenu.push_back(MenuEntry::item(name, FontCommand::showFontDetails, FontDetailTarget{font.id, "features"}));
    };
    std::for_each(technologies.begin(), technologies.end(), row);
    if (!technologies.empty())
        submenu.push_back(MenuEntry::separator());
    std::for_each(features.begin(), features.end(), row);
    return MenuEntry::withSubmenu(tr("context.info.features", "Typographic Features", "Info submenu of features"),
                                  std::move(submenu));
}

MenuEntry FontMenus::decorated(MenuEntry item, const ManagedFont& face, const std::optional<ManagedFont>& target,
                                  bool isMain, const ManagedFamily* family)
{
    const auto& text = texts();
    std::vector<std::string> lines{fontName(face)};
    std::vector<std::string> marks;
    if (isMain) {
        marks.push_back("symbolPreview");
        lines.push_back(text.mainPreview);
    } else if (target && target->id == face.id) {
        marks.push_back("marker.symbol");
    }
    if (!family || face.familyName != family->name) {
        marks.push_back("mergeTemplate");
        lines.push_back(formatLocalized(text.originalFamily, {face.familyName}));
    }
    item.toolTip = joinedTexts(lines, "\n \u2022 ");
    // A row of a desktop menu has one image: the first mark stands for
    // them, and the tooltip names each.
    if (!marks.empty())
        item.image = MenuImage::asset(marks.front());
    return item;
}

MenuEntries FontMenus::familyFontItems(const StoredFonts& stored, const std::string& familyName,
                                       const std::optional<ManagedFont>& target)
{
    auto db = stored.database();
    const auto family = Storage::FamilyRepo(db).family(familyName);
    if (!family)
        return {};
    // The main preview face: the smallest neutral value in stored order.
    std::optional<std::string> mainID;
    double lowest = 0;
    for (const auto& face : db->backLinks(ManagedFamily::fonts, family->key)) {
        if (!mainID || face.neutral < lowest) {
            mainID = face.id;
            lowest = face.neutral;
        }
    }
    MenuEntries items;
    for (const auto& face : family->sortedFonts(*db)) {
        const bool isMain = mainID == face.id;
        const std::string title = styleName(face);
        // The faces are the family's own: its record is the one read above.
        std::optional<ManagedFamily> other;
        if (face.family != family->key)
            other = db->object<ManagedFamily>(face.family);
        const ManagedFamily* own = face.family == family->key ? &*family : (other ? &*other : nullptr);
        items.push_back(decorated(MenuEntry::item(title, FontCommand::showFontDetails, FontDetailTarget{face.id, {}}),
                                  face, target, isMain, own));
        MenuEntry main =
            decorated(MenuEntry::item(title, FontCommand::setMainPreview, face.id), face, target, isMain, own);
        main.state = isMain ? MenuState::on : MenuState::off;
        main.indentation = 1;
        MenuEntry copy = main;
        main.alternateModifiers = MenuModifier::alt;
        copy.hidden = true;
        items.push_back(std::move(main));
        items.push_back(std::move(copy));
    }
    return items;
}

MenuEntry FontMenus::familiesItem(const std::vector<ManagedFont>& fonts, const std::optional<ManagedFont>& target)
{
    const MenuFonts given(fonts);
    return familiesItem(target, given.families(), given.ids());
}

MenuEntry FontMenus::familiesItem(const std::optional<ManagedFont>& target, std::vector<ObjectKey> familyKeys,
                                  const FontIDList& ids)
{
    const auto& text = texts();
    const bool canEdit = hooks_.canEditFamilies();
    // The families and their faces are read when the submenu opens.
    auto rows = [stored = stored_, familyKeys, target, ids, canEdit] {
        const auto& text = texts();
        auto db = stored.database();
        // One read for them all, not one per family.
        std::vector<ManagedFamily> families = db->objects<ManagedFamily>(familyKeys);
        MenuEntries submenu;
        std::string editTitle = formatLocalized(text.editMultiple, {std::to_string(families.size())});
        if (families.size() == 1) {
            submenu.push_back(MenuEntry::header(families.front().displayName()));
            editTitle = text.edit;
        }
        MenuEntry edit = MenuEntry::item(editTitle, FontCommand::editFamilies, ids);
        edit.enabled = canEdit;
        submenu.push_back(std::move(edit));
        if (families.size() == 1) {
            const ManagedFamily& family = families.front();
            MenuEntry reset =
                titled(text.resetMain, FontCommand::resetMainPreview, family.name, MenuImage::symbol("xmark.circle"));
            MenuEntry hiddenReset = reset;
            reset.alternateModifiers = MenuModifier::alt;
            hiddenReset.hidden = true;
            submenu.push_back(std::move(reset));
            submenu.push_back(std::move(hiddenReset));
            auto faces = familyFontItems(stored, family.name, target);
            submenu.push_back(MenuEntry::separator());
            const int firstFace = int(submenu.size());
            submenu.insert(submenu.end(), faces.begin(), faces.end());
            if (db->backLinkKeys(ManagedFamily::fonts, family.key).size() >= 2) {
                // Switches the edit row, the reset rows and every face row.
                std::vector<int> toggles{1, 2, 3};
                for (int index = firstFace; index < firstFace + int(faces.size()); ++index)
                    toggles.push_back(index);
                MenuEntry change = MenuEntry::item({}, {});
                change.view = MenuRowView{text.changeMain, true, 0, 140, "Alt", true, std::move(toggles)};
                submenu.push_back(MenuEntry::separator());
                submenu.push_back(std::move(change));
            }
        } else {
            submenu.push_back(MenuEntry::separator());
            constexpr std::size_t listed = 15;
            for (std::size_t index = 0; index < std::min(families.size(), listed); ++index)
                submenu.push_back(MenuEntry::withSubmenu(families[index].displayName(),
                                                         familyFontItems(stored, families[index].name, target)));
            if (families.size() > listed)
                submenu.push_back(
                    MenuEntry::item(formatLocalized(text.more, {std::to_string(families.size() - listed)}), {}));
        }
        return submenu;
    };
    MenuEntry item = MenuEntry::withSubmenu(familyKeys.size() == 1 ? text.family : text.families,
                                            std::function<MenuEntries()>(std::move(rows)));
    item.image = MenuImage::asset("symbolFamily");
    return item;
}

MenuEntries FontMenus::activationMenu(const std::vector<ManagedFont>& fonts, bool enabled)
{
    Support::logger().info({"Show activation context"});
    MenuEntries items = tagItems(fonts);
    items[1].alternateModifiers = MenuModifier::none;
    items.insert(items.begin() + 2, MenuEntry::separator());
    for (auto& item : items) {
        if (item.isSeparator())
            continue;
        item.enabled = enabled && !item.hidden;
        item.hidden = false;
    }
    return items;
}

MenuEntries FontMenus::collectionMenu(const std::vector<ManagedFont>& fonts, const Origin& origin, bool enabled,
                                         bool canSelect)
{
    Support::logger().info({"Show collection context"});
    const auto& text = texts();
    const auto title = menuTitle(fonts, origin);
    MenuEntry header = MenuEntry::header(title.title, title.badge);
    header.enabled = false;
    MenuEntries entries{std::move(header), MenuEntry::separator(), tagsItem(fonts, origin)};
    MenuEntry activation = MenuEntry::withSubmenu(text.activation, activationMenu(fonts, enabled));
    activation.image = MenuImage::asset("symbolActivatedFull");
    entries.push_back(std::move(activation));
    entries.push_back(MenuEntry::separator());
    if (canSelect)
        entries.push_back(titled(text.selectAll, FontCommand::selectFonts, idsOf(fonts), MenuImage::symbol("character.textbox")));
    entries.push_back(titled(text.clearCollected, FontCommand::detachTag, TagTarget{Tag::quickCollection(), idsOf(fonts)},
                             MenuImage::symbol("xmark.circle")));
    return entries;
}

} // namespace glyphora
