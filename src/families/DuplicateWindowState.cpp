#include "families/DuplicateWindowState.h"

#include "foundation/Error.h"
#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "library/FontSource.h"
#include "library/ImportedDirectoryFinder.h"
#include "storage/CollectionChange.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/repos/FeatureStorage.h"
#include "storage/repos/FontRepo.h"
#include "storage/repos/FormatInfo.h"
#include "storage/live/LiveResults.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iterator>
#include <unordered_set>

namespace glyphora {

namespace {

using Selector = DuplicateSelector::Selector;
using Command = DuplicateMenuItem::Command;

std::string selectorText(const Selector& selector)
{
    if (const auto* path = std::get_if<DuplicateSelector::Path>(&selector))
        return "path(" + path->path + ")";
    if (const auto* kind = std::get_if<DuplicateSelector::Kind>(&selector))
        return "kind(" + DuplicateSelector::kindTitle(*kind) + ")";
    return std::holds_alternative<DuplicateSelector::Automatic>(selector) ? "automatic" : "system";
}

DuplicateMenuItem actionItem(std::string title, Command command)
{
    DuplicateMenuItem item;
    item.title = std::move(title);
    item.command = command;
    return item;
}

DuplicateMenuItem separatorItem()
{
    DuplicateMenuItem item;
    item.kind = DuplicateMenuItem::Kind::separator;
    return item;
}

DuplicateMenuItem headerItem(std::string title)
{
    DuplicateMenuItem item;
    item.kind = DuplicateMenuItem::Kind::header;
    item.title = std::move(title);
    item.enabled = false;
    return item;
}

DuplicateMenuItem ruleItem(const Selector& selector)
{
    DuplicateMenuItem item = actionItem(DuplicateSelector::title(selector), Command::selectRule);
    item.toolTip = DuplicateSelector::tooltip(selector);
    item.selector = selector;
    return item;
}

DuplicateMenuItem submenuItem(std::string title, DuplicateMenu children)
{
    DuplicateMenuItem item;
    item.kind = DuplicateMenuItem::Kind::submenu;
    item.title = std::move(title);
    item.children = std::move(children);
    return item;
}

} // namespace

std::string DuplicateRow::supplement() const
{
    if (info.isVariable)
        return "VAR";
    return info.siblingCount >= 2 ? std::to_string(info.siblingCount) : std::string();
}

std::shared_ptr<void> observeStoredFonts(std::function<void()> changed)
{
    try {
        // Only fonts that come or go change the groups; a font's other
        // changes (its activation, its tags) do not.
        return FontRepo().allFonts()->observe([changed = std::move(changed)](const CollectionChange& change) {
            const auto* update = change.asUpdate();
            if (update && (!update->insertions.empty() || !update->deletions.empty()))
                changed();
        });
    } catch (const std::exception& error) {
        Support::logger().warning({"Could not follow the library for duplicates", error.what()});
        return nullptr;
    }
}

std::string duplicateGroupKey(const DuplicateRepo::Duplicate& group, bool exact)
{
    if (group.members.empty())
        return group.name;
    // The fonts without a usable name share one group whatever their names;
    // no named group has a key of that beginning, since those fonts are
    // kept out of the named groups.
    if (DuplicateRepo::hasMissingName(group.members.front()))
        return "font00000";
    return DuplicateRepo::groupingKey(group.members.front(), exact);
}

std::vector<DuplicateRow> makeDuplicateRows(const std::vector<DuplicateRepo::Duplicate>& groups, bool exact,
                                            Database& database, ImportedDirectoryFinder& finder,
                                            const DuplicateWindowState::ProtectedTest& isProtected)
{
    std::size_t count = groups.size();
    for (const auto& group : groups)
        count += group.members.size();
    std::vector<DuplicateRow> rows;
    rows.reserve(count);
    FeatureStorage features{FeatureRepo(finder.repo()->db())};
    // Every copy's format keys and axes in one read.
    std::vector<ManagedFont> all;
    all.reserve(count);
    for (const auto& group : groups)
        all.insert(all.end(), group.members.begin(), group.members.end());
    features.prefetch(all);

    for (const auto& group : groups) {
        DuplicateRow header;
        header.kind = DuplicateRow::Kind::group;
        header.groupKey = duplicateGroupKey(group, exact);
        header.name = group.name;
        rows.push_back(header);

        struct Copy {
            const ManagedFont* font;
            std::optional<ManagedBookmark> bookmark;
        };
        std::vector<Copy> copies;
        copies.reserve(group.members.size());
        for (const auto& font : group.members)
            copies.push_back({&font, font.bookmark ? database.object(font.bookmark) : std::nullopt});
        std::stable_sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
            return (a.bookmark ? a.bookmark->path : std::string()) < (b.bookmark ? b.bookmark->path : std::string());
        });
        for (const auto& copy : copies) {
            DuplicateRow row;
            row.kind = DuplicateRow::Kind::copy;
            row.groupKey = header.groupKey;
            row.id = copy.font->id;
            DuplicateRow::Info& info = row.info;
            info.path = copy.bookmark ? copy.bookmark->path : std::string();
            info.canTrash = copy.bookmark && !(isProtected && isProtected(info.path));
            const FormatInfo format(*copy.font, features);
            info.format = format.displayName();
            info.isVariable = format.isVariable();
            info.manufacturer = copy.font->manufacturer;
            info.version = copy.font->displayVersion().value_or("-");
            const FontSource source = findSource(finder, *copy.font, copy.bookmark, std::nullopt);
            info.source = source.tag;
            info.sourcePath = source.path;
            info.siblingCount =
                copy.bookmark ? static_cast<int>(database.backLinks(ManagedBookmark::fonts, *copy.font->bookmark).size())
                              : 0;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

struct DuplicateWindowState::SearchResult {
    bool failed = false;
    std::vector<DuplicateRow> rows;
    std::unordered_map<std::string, DuplicateRepo::Duplicate::Stored> duplicates;
};

DuplicateWindowState::DuplicateWindowState(Services services) : services_(std::move(services)) {}

DuplicateWindowState::~DuplicateWindowState()
{
    *alive_ = false;
}

std::shared_ptr<Database> DuplicateWindowState::database()
{
    return services_.database ? services_.database() : FontRepo().db();
}

void DuplicateWindowState::changed()
{
    if (onChange)
        onChange();
}

void DuplicateWindowState::reload()
{
    if (!libraryObservation_ && services_.observeLibrary) {
        std::weak_ptr<bool> alive = alive_;
        libraryObservation_ = services_.observeLibrary([this, alive] {
            if (auto living = alive.lock(); living && *living)
                libraryChanged();
        });
    }
    phase_ = Phase::searching;
    changed();
    search(false);
}

void DuplicateWindowState::libraryChanged()
{
    // A search under way may have read the library before the change, and a
    // removal searches again once it is done: one more search after them.
    if (searching_ > 0 || removing_) {
        libraryStale_ = true;
        return;
    }
    search(true);
}

void DuplicateWindowState::search(bool followUp)
{
    // This search reads the library as it is from now on.
    libraryStale_ = false;
    ++searching_;
    const bool exact = exact_;
    auto databaseOf = services_.database;
    auto isProtected = services_.isProtected;
    Runner main = services_.main;
    std::weak_ptr<bool> alive = alive_;
    services_.background([this, exact, databaseOf, isProtected, main, alive, followUp] {
        SearchResult result;
        try {
            std::shared_ptr<Database> db = databaseOf ? databaseOf() : FontRepo().db();
            const auto groups = DuplicateRepo(db).duplicates(exact);
            ImportedDirectoryFinder finder(std::make_shared<DirRepo>(db));
            result.rows = makeDuplicateRows(groups, exact, *db, finder, isProtected);
            for (const auto& group : groups)
                result.duplicates.emplace(duplicateGroupKey(group, exact), group.stored());
        } catch (const std::exception& error) {
            Support::logger().error({"Could not search for duplicates", error.what()});
            result = SearchResult{};
            result.failed = true;
        }
        main([this, alive, followUp, result = std::move(result)]() mutable {
            if (auto living = alive.lock(); living && *living)
                finish(std::move(result), followUp);
        });
    });
}

void DuplicateWindowState::finish(SearchResult result, bool followUp)
{
    --searching_;
    // A search that followed the library gives way to any search after it.
    if (followUp && searching_ > 0)
        return;
    rows_ = std::move(result.rows);
    duplicates_ = std::move(result.duplicates);
    rowMap_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!rows_[i].isGroup())
            rowMap_[rows_[i].id] = i;
    }
    phase_ = result.failed ? Phase::failed : duplicates_.empty() ? Phase::empty : Phase::results;
    followingChange_ = followUp;
    changed();
    followingChange_ = false;
    // A copy that is no longer listed (gone from the library, or no longer a
    // duplicate) is no longer chosen: a removal must not take fonts that
    // the window does not show.
    if (!result.failed) {
        std::set<std::string> listed;
        for (const auto& id : selection_)
            if (rowMap_.contains(id))
                listed.insert(id);
        if (listed.size() != selection_.size())
            changeSelection(std::move(listed));
    }
    searchIfStale();
}

void DuplicateWindowState::searchIfStale()
{
    if (libraryStale_ && searching_ == 0 && !removing_) {
        libraryStale_ = false;
        search(true);
    }
}

std::size_t DuplicateWindowState::duplicateCount() const
{
    std::size_t count = 0;
    for (const auto& [key, group] : duplicates_)
        count += group.members.empty() ? 0 : group.members.size() - 1;
    return count;
}

void DuplicateWindowState::setExact(bool exact)
{
    exact_ = exact;
    selection_.clear();
    reload();
}

std::optional<std::size_t> DuplicateWindowState::rowOf(const std::string& fontID) const
{
    if (auto found = rowMap_.find(fontID); found != rowMap_.end())
        return found->second;
    return std::nullopt;
}

std::size_t DuplicateWindowState::totalCount() const
{
    std::size_t total = 0;
    for (const auto& [key, group] : duplicates_)
        total += group.members.size();
    return total;
}

void DuplicateWindowState::changeSelection(std::set<std::string> selection)
{
    std::vector<std::string> changedIDs;
    std::set_symmetric_difference(selection_.begin(), selection_.end(), selection.begin(), selection.end(),
                                  std::back_inserter(changedIDs));
    selection_ = std::move(selection);
    if (onSelectionChange)
        onSelectionChange(changedIDs);
}

std::optional<std::vector<ManagedFont>> DuplicateWindowState::fileSiblings(const std::string& fontID,
                                                                          const char* missing)
{
    try {
        auto db = database();
        auto font = FontRepo(db).font(fontID);
        if (!font) {
            Support::logger().warning({missing, fontID});
            return std::nullopt;
        }
        auto siblings = font->fontsInFile(*db);
        if (!siblings)
            Support::logger().error({"Could not find siblings for font", font->name});
        return siblings;
    } catch (const std::exception& error) {
        Support::logger().warning({missing, fontID, error.what()});
        return std::nullopt;
    }
}

bool DuplicateWindowState::changeFile(const std::string& fontID, bool chosen)
{
    const auto siblings =
        fileSiblings(fontID, chosen ? "Could not find duplicate to select" : "Could not find duplicate to deselect");
    if (!siblings) {
        // A tick clicked on goes back to the selection's answer.
        if (chosen && onSelectionChange)
            onSelectionChange({fontID});
        return false;
    }
    std::set<std::string> next = selection_;
    for (const auto& sibling : *siblings) {
        if (chosen)
            next.insert(sibling.id);
        else
            next.erase(sibling.id);
    }
    changeSelection(std::move(next));
    return true;
}

bool DuplicateWindowState::select(const std::string& fontID)
{
    return changeFile(fontID, true);
}

bool DuplicateWindowState::deselect(const std::string& fontID)
{
    return changeFile(fontID, false);
}

void DuplicateWindowState::toggle(const std::string& fontID)
{
    if (isSelected(fontID))
        deselect(fontID);
    else
        select(fontID);
}

void DuplicateWindowState::setSelection(std::set<std::string> selection)
{
    changeSelection(std::move(selection));
}

void DuplicateWindowState::deselectGroup(const std::string& groupKey)
{
    auto group = duplicates_.find(groupKey);
    if (group == duplicates_.end())
        return;
    std::set<std::string> next = selection_;
    try {
        auto db = database();
        for (const auto& font : FontRepo(db).fonts(group->second.members)) {
            if (auto siblings = font.fontsInFile(*db)) {
                for (const auto& sibling : *siblings)
                    next.erase(sibling.id);
            }
        }
    } catch (const std::exception& error) {
        Support::logger().warning({"Could not find duplicates to deselect", groupKey, error.what()});
        return;
    }
    changeSelection(std::move(next));
}

void DuplicateWindowState::deselectAll()
{
    changeSelection({});
}

bool DuplicateWindowState::autoSelect(const Selector& selector, const std::optional<std::string>& groupKey)
{
    Support::logger().info({"AutoSelect Duplicates", selectorText(selector)});
    std::vector<DuplicateRepo::Duplicate::Stored> groups;
    if (groupKey && duplicates_.contains(*groupKey)) {
        groups.push_back(duplicates_.at(*groupKey));
    } else {
        for (const auto& [key, group] : duplicates_)
            groups.push_back(group);
    }
    try {
        DuplicateSelector selector_(database());
        const DuplicateSelector::Rule rule = selector_.rule(selector);
        changeSelection(selector_.autoSelect(groups, selection_, rule));
        return true;
    } catch (const Error<DuplicateSelector::SelectorError>&) {
        Support::logger().warning({"Could not auto select duplicates for missing feature", selectorText(selector)});
    } catch (const std::exception& error) {
        Support::logger().warning({"Could not auto select duplicates", selectorText(selector), error.what()});
    }
    return false;
}

std::optional<std::string> DuplicateWindowState::trashRefusal()
{
    if (!services_.trashRefusal || selection_.empty())
        return std::nullopt;
    std::vector<std::string> paths;
    try {
        auto db = database();
        std::vector<std::string> ids(selection_.begin(), selection_.end());
        for (const auto& font : FontRepo(db).fonts(ids))
            if (auto bookmark = font.bookmark ? db->object(font.bookmark) : std::nullopt)
                paths.push_back(bookmark->path);
    } catch (const std::exception& error) {
        Support::logger().error({"Could not read the duplicates to remove", error.what()});
        return std::nullopt;
    }
    return services_.trashRefusal(paths);
}

void DuplicateWindowState::removeSelected(bool toTrash)
{
    if (removing_ || !services_.handler)
        return;
    std::vector<ManagedBookmark> bookmarks;
    try {
        auto db = database();
        std::vector<std::string> ids(selection_.begin(), selection_.end());
        std::unordered_set<std::string> paths;
        for (const auto& font : FontRepo(db).fonts(ids)) {
            if (!font.bookmark)
                continue;
            auto bookmark = db->object(font.bookmark);
            if (bookmark && paths.insert(bookmark->path).second)
                bookmarks.push_back(std::move(*bookmark));
        }
    } catch (const std::exception& error) {
        Support::logger().error({"Could not read the duplicates to remove", error.what()});
        return;
    }
    removing_ = true;
    changed();
    if (!toTrash) {
        removeFromLibrary(std::move(bookmarks));
        return;
    }
    std::vector<ManagedBookmark> trashable;
    std::vector<ManagedBookmark> protectedFiles;
    for (auto& bookmark : bookmarks) {
        if (services_.isProtected && services_.isProtected(bookmark.path))
            protectedFiles.push_back(std::move(bookmark));
        else
            trashable.push_back(std::move(bookmark));
    }
    std::weak_ptr<bool> alive = alive_;
    services_.handler->moveToTrash(trashable, [this, alive, protectedFiles](bool failed) mutable {
        if (auto living = alive.lock(); !living || !*living)
            return;
        if (failed) {
            removing_ = false;
            changed();
            searchIfStale();
            return;
        }
        // Protected files are never trashed: they are only forgotten.
        removeFromLibrary(std::move(protectedFiles));
    });
}

void DuplicateWindowState::removeFromLibrary(std::vector<ManagedBookmark> bookmarks)
{
    std::vector<std::string> ids;
    try {
        auto db = database();
        for (const auto& bookmark : bookmarks) {
            if (db->isValid<ManagedBookmark>(bookmark.key))
                ids.push_back(bookmark.id);
        }
    } catch (const std::exception& error) {
        Support::logger().error({"Could not read the duplicates to remove", error.what()});
        removing_ = false;
        changed();
        searchIfStale();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    services_.handler->remove(ids, [this, alive](bool failed) {
        if (auto living = alive.lock(); !living || !*living)
            return;
        removing_ = false;
        if (failed) {
            changed();
            searchIfStale();
            return;
        }
        changeSelection({});
        reload();
    });
}

std::optional<ManagedFont> DuplicateWindowState::storedFont(const std::string& fontID)
{
    try {
        return FontRepo(database()).font(fontID);
    } catch (const std::exception& error) {
        Support::logger().warning({"Could not read duplicate", fontID, error.what()});
        return std::nullopt;
    }
}

std::vector<std::string> DuplicateWindowState::locationFolders()
{
    std::vector<std::string> folders;
    try {
        auto db = database();
        for (const auto& directory : DirRepo(db).allDirectories(true)->objects()) {
            if (auto bookmark = db->object(directory.bookmark))
                folders.push_back(bookmark->path);
        }
    } catch (const std::exception&) {
        // A library that cannot be read offers no folders.
    }
    return folders;
}

DuplicateMenu DuplicateWindowState::autoSelectMenu()
{
    DuplicateMenu menu;
    menu.push_back(ruleItem(DuplicateSelector::Automatic{}));
    DuplicateMenu kinds;
    for (auto kind : {DuplicateSelector::Kind::ps1, DuplicateSelector::Kind::woff, DuplicateSelector::Kind::woff2,
                      DuplicateSelector::Kind::tt, DuplicateSelector::Kind::ottt, DuplicateSelector::Kind::otcff})
        kinds.push_back(ruleItem(kind));
    menu.push_back(submenuItem(tr("duplicates.autoselect.kind", "Kind", "Kind auto select submenu"), std::move(kinds)));
    DuplicateMenu locations;
    locations.push_back(ruleItem(DuplicateSelector::System{}));
    locations.push_back(separatorItem());
    for (const auto& folder : locationFolders())
        locations.push_back(ruleItem(DuplicateSelector::Path{folder}));
    menu.push_back(submenuItem(tr("duplicates.autoselect.location", "Location", "Location auto select submenu"),
                               std::move(locations)));
    menu.push_back(separatorItem());
    menu.push_back(actionItem(tr("duplicates.autoselect.deselect", "Deselect All", "Deselect all duplicates option"),
                              Command::deselectAll));
    const bool enabled = !removing_;
    for (auto& item : menu) {
        if (item.kind != DuplicateMenuItem::Kind::separator)
            item.enabled = enabled;
    }
    return menu;
}

DuplicateMenu DuplicateWindowState::settingsMenu()
{
    DuplicateMenuItem item = actionItem(
        tr("duplicates.settings.prevent", "Prevent Importing New Duplicates", "Duplicates settings menu item"),
        Command::preventNew);
    item.checked = services_.importsDuplicates ? !services_.importsDuplicates() : false;
    return {item};
}

DuplicateMenu DuplicateWindowState::contextMenu(std::size_t row)
{
    DuplicateMenu menu;
    if (row >= rows_.size())
        return menu;
    const DuplicateRow& clicked = rows_[row];
    if (clicked.isGroup()) {
        menu.push_back(headerItem(clicked.name));
        menu.push_back(separatorItem());
        DuplicateMenuItem select = actionItem(
            tr("duplicates.single.autoselect", "Auto Select for Removal",
               "Automatically select fonts in a single group of duplicates for removal"),
            Command::autoSelectGroup);
        select.argument = clicked.groupKey;
        select.enabled = !removing_;
        menu.push_back(select);
        DuplicateMenuItem deselect = actionItem(
            tr("duplicates.single.deselect", "Deselect for Removal", "Deselect a single group of duplicates for removal"),
            Command::deselectGroup);
        deselect.argument = clicked.groupKey;
        menu.push_back(deselect);
        return menu;
    }
    std::string title;
    try {
        auto db = database();
        auto font = FontRepo(db).font(clicked.id);
        if (!font)
            return menu;
        auto bookmark = font->bookmark ? db->object(font->bookmark) : std::nullopt;
        title = bookmark ? std::filesystem::path(bookmark->path).filename().string() : font->name;
    } catch (const std::exception&) {
        return menu;
    }
    menu.push_back(headerItem(title));
    menu.push_back(separatorItem());
    const bool selected = isSelected(clicked.id);
    DuplicateMenuItem item = selected ? actionItem(tr("duplicate.context.deselect", "Deselect for Removal",
                                                      "Context menu deselect for removal title"),
                                                   Command::deselect)
                                      : actionItem(tr("duplicate.context.select", "Select for Removal",
                                                      "Context menu select for removal title"),
                                                   Command::select);
    item.argument = clicked.id;
    menu.push_back(item);
    return menu;
}

void DuplicateWindowState::perform(const DuplicateMenuItem& item)
{
    switch (item.command) {
    case Command::none: return;
    case Command::selectRule:
        if (item.selector)
            autoSelect(*item.selector);
        return;
    case Command::deselectAll: deselectAll(); return;
    case Command::autoSelectGroup: autoSelect(DuplicateSelector::Automatic{}, item.argument); return;
    case Command::deselectGroup: deselectGroup(item.argument); return;
    case Command::select: select(item.argument); return;
    case Command::deselect: deselect(item.argument); return;
    case Command::preventNew:
        if (services_.importsDuplicates && services_.setImportsDuplicates)
            services_.setImportsDuplicates(!services_.importsDuplicates());
        return;
    }
}

} // namespace glyphora
