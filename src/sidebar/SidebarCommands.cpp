#include "sidebar/SidebarCommands.h"

#include "library/TagTreeBuilder.h"

#include "fileops/TagMenu.h"
#include "sidebar/SidebarIcons.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"

namespace glyphora {

namespace {

template <typename T>
const T* payloadAs(const MenuPayload& payload)
{
    return std::get_if<T>(&payload);
}

bool isLocation(const Tag& tag)
{
    return tag.kind() == Tag::Kind::directory || tag.kind() == Tag::Kind::subdir;
}

bool isRefreshable(const Tag& tag)
{
    return tag.kind() == Tag::Kind::directory || tag.kind() == Tag::Kind::all || tag.kind() == Tag::Kind::fontBook;
}

} // namespace

SidebarCommands::SidebarCommands(SidebarOutline& outline) : outline_(outline) {}

void SidebarCommands::perform(const std::string& action, const MenuPayload& payload)
{
    const Tag* tag = payloadAs<Tag>(payload);
    const std::vector<Tag>* tags = payloadAs<std::vector<Tag>>(payload);
    auto coordinator = delegate.lock();

    if (action == "onNew") {
        if (onNew)
            onNew();
    } else if (action == "onCreateTag") {
        if (onCreateTag)
            onCreateTag(std::nullopt);
    } else if (action == "onCreateSubtag:" && tag) {
        if (onCreateTag)
            onCreateTag(*tag);
    } else if (action == "onRenameTag:" && payloadAs<TagAndRow>(payload)) {
        const auto& target = *payloadAs<TagAndRow>(payload);
        renameTag(target.tag, target.row);
    } else if (action == "onImportDirectory") {
        if (coordinator)
            coordinator->importDirectory();
    } else if (action == "onToggleHiddenTag:" && tag) {
        if (coordinator)
            coordinator->toggleHidden(*tag);
    } else if (action == "onDeleteTags:" && tags) {
        if (coordinator)
            coordinator->remove(*tags);
    } else if (action == "onClearTag:" && tag) {
        if (coordinator)
            coordinator->clear(*tag);
    } else if ((action == "onActivateTags:" || action == "onTemporaryActivateTags:") && tags) {
        if (coordinator)
            coordinator->activate(*tags, action == "onTemporaryActivateTags:");
    } else if (action == "onDeactivateTags:" && tags) {
        if (coordinator)
            coordinator->deactivate(*tags);
    } else if (action == "onShowDirectory:" && tag) {
        showDirectory(*tag);
    } else if (action == "onRefreshDirectory:" && tag) {
        refreshDirectory(*tag);
    } else if (action == "onRelinkDirectory:" && tag) {
        if (coordinator)
            coordinator->relocate(*tag);
    } else if (action == "onExportFonts:" && tag) {
        if (coordinator)
            coordinator->exportFonts(*tag);
    } else if (action == "onExportTag:" && tag) {
        if (coordinator)
            coordinator->backupTag(*tag);
    } else if (action == "onFilterTags:" && tags) {
        if (coordinator)
            coordinator->addFilterTokens(*tags);
    } else if (action == "onSelectTags:" && tags) {
        if (coordinator)
            coordinator->select(*tags);
    } else if (action == "onSelectTag:" && tag) {
        selectTag(*tag);
    } else if (action == "onCollapseTag:") {
        const int* row = payloadAs<int>(payload);
        collapseTag(row ? std::optional<int>(*row) : std::nullopt);
    } else if (action == "onSelectNextTag:") {
        selectNextTag();
    } else if (action == "onSelectPrevTag:") {
        selectPreviousTag();
    } else if (action == "onDoubleClick") {
        doubleClick();
    } else {
        Logger::warning({"Unknown sidebar command", action});
    }
}

void SidebarCommands::renameTag(const Tag& tag, int row)
{
    if (auto coordinator = delegate.lock())
        coordinator->select({tag});
    if (onBeginRename)
        onBeginRename(tag, row);
}

void SidebarCommands::showDirectory(const Tag& tag)
{
    if (!isLocation(tag))
        return;
    if (auto coordinator = delegate.lock())
        coordinator->revealDirectory(tag);
}

void SidebarCommands::refreshDirectory(const Tag& tag)
{
    if (!isRefreshable(tag)) {
        Logger::warning({"Cannot refresh non-source tags", tag.id()});
        return;
    }
    if (auto coordinator = delegate.lock())
        coordinator->refresh(tag);
}

void SidebarCommands::selectTag(const Tag& tag)
{
    auto coordinator = delegate.lock();
    if (tag == Tag::quickCollection()) {
        if (coordinator)
            coordinator->toggleQuickCollection();
        return;
    }
    if (coordinator)
        coordinator->select({tag});
    if (auto row = outline_.row(tag))
        outline_.scrollRowToVisible(*row);
}

void SidebarCommands::selectAndScroll(const Tag& tag, int row)
{
    if (auto coordinator = delegate.lock())
        coordinator->select({tag});
    outline_.scrollRowToVisible(row);
}

void SidebarCommands::collapseTag(std::optional<int> row)
{
    auto item = outline_.item(row.value_or(outline_.selectedRow()));
    if (!item)
        return;
    if (outline_.isExpanded(*item))
        outline_.collapse(item, false, true);
    else
        outline_.expand(item, false, true);
}

void SidebarCommands::selectNextTag()
{
    const int rows = outline_.numberOfRows();
    for (int row = outline_.selectedRow() + 1; row < rows; ++row) {
        auto item = outline_.item(row);
        if (item && item->type() != TagTree::NodeType::group && item->tag()) {
            selectAndScroll(*item->tag(), row);
            return;
        }
    }
}

void SidebarCommands::selectPreviousTag()
{
    const int selected = outline_.selectedRow();
    if (selected <= 0)
        return;
    for (int row = selected - 1; row >= 0; --row) {
        auto item = outline_.item(row);
        if (item && item->tag()) {
            selectAndScroll(*item->tag(), row);
            return;
        }
    }
}

void SidebarCommands::doubleClick()
{
    const int row = outline_.clickedRow();
    auto item = outline_.item(row);
    if (!item)
        return;
    if (item->type() == TagTree::NodeType::group) {
        bool anyExpanded = false;
        for (const auto& child : item->children())
            anyExpanded = anyExpanded || outline_.isExpanded(*child);
        if (!anyExpanded) {
            outline_.expand(item, true, false);
        } else {
            outline_.collapse(item, true, false);
            outline_.expand(item, false, false);
        }
        return;
    }
    if (item->tag() && onBeginRename)
        onBeginRename(*item->tag(), row);
}

MenuEntries SidebarCommands::sourceMenu() { return sourceMenu(true); }

MenuEntries SidebarCommands::sourceMenuKeys() { return sourceMenu(false); }

MenuEntries SidebarCommands::sourceMenu(bool withGroups)
{
    MenuEntries menu;
    auto coordinator = delegate.lock();
    const TagMenu tagMenu(coordinator ? coordinator->pinnedTags() : std::vector<Tag>{});

    TagMenu::SelectionOptions numbered;
    // Each row shows its tag's icon, as the sidebar's row does.
    numbered.icon = [](const Tag& tag) { return SidebarIcons::tagIcon(tag, false, false); };
    numbered.inverse = true;
    numbered.unnumbered = false;
    numbered.index = 0;
    const TagTree quickCollection(Tag::quickCollection());
    for (auto& entry : tagMenu.selectionItems(quickCollection, numbered))
        menu.push_back(std::move(entry));
    menu.push_back(MenuEntry::separator());

    if (coordinator && withGroups) {
        coordinator->updateMenuTree();
        if (coordinator->insertUpdateMarker(viewMenuMarker)) {
            Logger::debug({"menu regen"});
            numbered.index = 1;
            auto root = coordinator->menuTreeRoot();
            viewMenuCache_ = root ? tagMenu.selectionItems(*root, numbered) : MenuEntries{};
        }
        menu.insert(menu.end(), viewMenuCache_.begin(), viewMenuCache_.end());
    } else if (coordinator) {
        // The groups come after the program's tags and give no numbered
        // rows: the top alone numbers its rows as the whole tree does.
        TagTree top(TagTree::Group{TagTreeBuilder::rootIdentifier, "", std::nullopt});
        std::vector<std::shared_ptr<TagTree>> children;
        for (const Tag& tag : coordinator->topTags())
            children.push_back(std::make_shared<TagTree>(tag));
        top.setChildren(std::move(children));
        numbered.index = 1;
        for (auto& entry : tagMenu.selectionItems(top, numbered))
            menu.push_back(std::move(entry));
    }
    menu.push_back(MenuEntry::separator());

    const int selected = outline_.selectedRow();
    const int rows = outline_.numberOfRows();
    auto selectedItem = outline_.item(selected);
    const bool collapsible = selectedItem && outline_.isExpandable(*selectedItem);
    struct Navigation {
        std::string title;
        const char* action;
        const char* key;
        bool enabled;
        bool hidden;
    };
    const Navigation items[] = {
        {tr("view.source.next", "Next Tag", "View next tag main menu item"), "onSelectNextTag:", "Down",
         selected < rows - 1, false},
        {tr("view.source.previous", "Previous Tag", "View previous tag main menu item"), "onSelectPrevTag:", "Up",
         selected > 0, false},
        {tr("view.source.collapse", "Collapse/Expand Tag", "Collapse or expand the current tag in the sidebar"),
         "onCollapseTag:", "Right", collapsible, false},
        {"Collapse Tag", "onCollapseTag:", "Left", collapsible, true},
    };
    for (const auto& item : items) {
        MenuEntry entry = MenuEntry::item(item.title, item.action);
        entry.key = item.key;
        entry.keyModifiers = MenuModifier::ctrl | MenuModifier::shift;
        entry.enabled = item.enabled;
        entry.hidden = item.hidden;
        menu.push_back(std::move(entry));
    }
    return menu;
}

} // namespace glyphora
