// The sidebar's context menu for each kind of row: the items in order, the
// command each sends, which are disabled, which stand in for another while
// Alt is held, and what they carry.

#include "sidebar/SidebarContextMenu.h"

#include "LogFileCapture.h"
#include "../ui/support/MenuEntryTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace glyphora::testing {
namespace {

class ContextMenuRows final : public SidebarMenuSource {
public:
    std::shared_ptr<TagTree> node(int row) const override
    {
        return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : nullptr;
    }
    bool isExpanded(int row) const override { return expanded.contains(row); }
    bool hasCoordinator() const override { return coordinator; }
    std::vector<Tag> appTags() const override { return {Tag::all(), Tag::quickCollection(), Tag::active()}; }
    MenuEntries importSourceItems() const override { return {MenuEntry::item("Folder...", "importFolder")}; }
    MenuEntries remoteItems(const Tag&) const override { return remote; }

    std::vector<std::shared_ptr<TagTree>> rows{
        std::make_shared<TagTree>(TagTree::Group{"glSidebarLocationsGroup", "Locations", std::nullopt}),
        std::make_shared<TagTree>(Tag::all()),
        std::make_shared<TagTree>(Tag::custom("Serif")),
        std::make_shared<TagTree>(Tag::custom("Sans")),
        std::make_shared<TagTree>(TagTree::Group{"glSidebarTagsGroup", "Tags", std::nullopt}),
        std::make_shared<TagTree>(Tag::quickCollection()),
        std::make_shared<TagTree>(Tag::directory("//home/u/Fonts")),
        std::make_shared<TagTree>(Tag::subdir("/home/u/Fonts", "Serif")),
        std::make_shared<TagTree>(Tag::fontBook()),
        std::make_shared<TagTree>(Tag::inverse(Tag::custom("Serif"))),
    };
    std::set<int> expanded{0};
    bool coordinator = true;
    MenuEntries remote;
};

class SidebarContextMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::shared().set(false, Preferences::preferTemporaryActivation());
        Preferences::shared().set(Preferences::StringArray{"#quick-collection"}, Preferences::hiddenTags());
    }
    void TearDown() override { Preferences::shared().set(false, Preferences::preferTemporaryActivation()); }

    std::vector<std::string> lines(int row, std::vector<int> rows) const
    {
        auto menu = SidebarContextMenu(&source, Preferences::shared()).menu(row, rows);
        return menu ? menuLines(*menu) : std::vector<std::string>{"<none>"};
    }

    ContextMenuRows source;
};

TEST_F(SidebarContextMenuTest, EachKindOfRowGetsItsItems)
{
    const std::vector<std::string> activation{
        "Activate -> onActivateTags:", "Activate Temporarily -> onTemporaryActivateTags: (alt Alt)",
        "Deactivate -> onDeactivateTags:", "---", "Add to Filters -> onFilterTags:",
        "Add Inverse to Filters -> onFilterTags: (alt Alt)"};
    auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    struct Case {
        const char* name;
        int row;
        std::vector<int> rows;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"empty space", -1, {}, {"New Tag... -> onCreateTag", "Import >"}},
        {"locations group, open",
         0,
         {0},
         {"[Locations]", "---", "Import >", "Refresh All -> onRefreshDirectory:", "---",
          "Collapse Section -> onCollapseTag:"}},
        {"tags group, closed", 4, {4}, {"[Tags]", "---", "New Tag... -> onCreateTag", "Expand Section -> onCollapseTag:"}},
        {"all: visibility items, its own disabled, hidden ones off",
         1,
         {1},
         {"[#All]", "---", "New Tag... -> onCreateTag", "Import >", "---", "All (disabled) on",
          "Quick Collection -> onToggleHiddenTag:", "Activated -> onToggleHiddenTag: on"}},
        {"user's tag",
         2,
         {2},
         with(with({"[#Serif]", "---"}, activation),
              {"Show Fonts Without Serif -> onSelectTags:", "---", "Export >", "---", "Rename Tag -> onRenameTag:",
               "Create Subtag -> onCreateSubtag:", "Delete Tag -> onDeleteTags:"})},
        {"inverse of a user's tag: the user's menu, delete disabled",
         9,
         {9},
         with(with({"[#Not Serif]", "---"}, activation),
              {"Show Serif -> onSelectTags:", "---", "Export >", "---", "Rename Tag -> onRenameTag:",
               "Create Subtag -> onCreateSubtag:", "Delete Tag (disabled)"})},
        {"two user's tags: Delete enabled",
         3,
         {3, 2},
         with(with({"[Tags|2]", "---"}, activation), {"Show Inverse -> onSelectTags:", "---", "Delete -> onDeleteTags:"})},
        {"user's tag with the Quick Collection: Delete disabled",
         2,
         {2, 5},
         with(with({"[Tags|2]", "---"}, activation), {"Show Inverse -> onSelectTags:", "---", "Delete (disabled)"})},
        {"two locations: Remove",
         6,
         {6, 8},
         with(with({"[Tags|2]", "---"}, activation), {"Show Inverse -> onSelectTags:", "---", "Remove -> onDeleteTags:"})},
        {"location",
         6,
         {6},
         with(with({"[#Fonts]", "---"}, activation),
              {"Show Fonts Outside Fonts -> onSelectTags:", "---", "Refresh Location -> onRefreshDirectory:",
               "Relink Location -> onRelinkDirectory: (alt Alt)", "Show in File Manager -> onShowDirectory:",
               "Remove Location -> onDeleteTags:"})},
        {"system fonts: refresh without relink",
         8,
         {8},
         {"[#System Fonts]", "---", "Add to Filters -> onFilterTags:", "Add Inverse to Filters -> onFilterTags: (alt Alt)",
          "Show Fonts Outside System Fonts -> onSelectTags:", "---", "Refresh Location -> onRefreshDirectory:",
          "Remove System Fonts Source -> onDeleteTags:"}},
        {"quick collection",
         5,
         {5},
         {"[#Quick Collection]", "---", "Add to Filters -> onFilterTags:",
          "Add Inverse to Filters -> onFilterTags: (alt Alt)", "Show Not Collected -> onSelectTags:", "---",
          "Export Fonts... -> onExportFonts:", "Clear Quick Collection -> onClearTag:", "---", "All (disabled) on",
          "Quick Collection -> onToggleHiddenTag:", "Activated -> onToggleHiddenTag: on"}},
        {"no node at the row", 40, {40}, {"<none>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines(c.row, c.rows), c.expected);
    }
}

TEST_F(SidebarContextMenuTest, AGroupAmongSelectedRowsIsLeftOutWithAWarning)
{
    LogCapture log;
    const auto menu = SidebarContextMenu(&source, Preferences::shared()).menu(2, {3, 0, 2});
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuLine(menu->front()), "[Tags|2]");
    const MenuEntry& remove = menu->back();
    EXPECT_EQ(std::get<std::vector<Tag>>(remove.payload), (std::vector<Tag>{Tag::custom("Serif"), Tag::custom("Sans")}));
    EXPECT_EQ(log.linesStartingWith("Could not get all tags").size(), 1u);

    // Two rows of which one is a group: one tag, so one tag's wording.
    const auto two = SidebarContextMenu(&source, Preferences::shared()).menu(2, {0, 2});
    EXPECT_EQ(menuLine(two->front()), "[Tags|1]");
    EXPECT_EQ(menuLine(two->back()), "Delete Tag -> onDeleteTags:");
}

TEST_F(SidebarContextMenuTest, PreferringTemporaryActivationSwapsThePair)
{
    Preferences::shared().set(true, Preferences::preferTemporaryActivation());
    auto menu = lines(2, {2});
    EXPECT_EQ(menu[2], "Activate Temporarily -> onTemporaryActivateTags:");
    EXPECT_EQ(menu[3], "Activate -> onActivateTags: (alt Alt)");

    // Without the coordinator, Activate comes first whatever the preference says.
    source.coordinator = false;
    menu = lines(2, {2});
    EXPECT_EQ(menu[2], "Activate -> onActivateTags:");
}

TEST_F(SidebarContextMenuTest, ItemsCarryWhatTheirCommandsTake)
{
    const auto menu = *SidebarContextMenu(&source, Preferences::shared()).menu(2, {2});
    auto find = [&](const std::string& action) {
        for (const auto& entry : menu)
            if (entry.action == action)
                return entry.payload;
        return MenuPayload{};
    };
    EXPECT_EQ(std::get<TagAndRow>(find("onRenameTag:")), (TagAndRow{Tag::custom("Serif"), 2}));
    EXPECT_EQ(std::get<Tag>(find("onCreateSubtag:")), Tag::custom("Serif"));
    EXPECT_EQ(std::get<std::vector<Tag>>(find("onSelectTags:")), std::vector<Tag>{Tag::inverse(Tag::custom("Serif"))});
    // The inverse of an inverse loses one level only.
    EXPECT_EQ(SidebarContextMenu::toggled({Tag::inverse(Tag::inverse(Tag::custom("A")))}),
              std::vector<Tag>{Tag::inverse(Tag::custom("A"))});

    // The export submenu: fonts, and the tag backup that is not offered yet.
    const MenuEntry* exportEntry = nullptr;
    for (const auto& entry : menu)
        if (entry.title == "Export")
            exportEntry = &entry;
    ASSERT_TRUE(exportEntry);
    EXPECT_EQ(menuLines(exportEntry->submenu),
              (std::vector<std::string>{"Export Fonts... -> onExportFonts:", "Back Up Tag... -> onExportTag:"}));

    // Every item but the headers and separators has an image.
    for (const auto& entry : menu) {
        if (entry.kind == MenuEntry::Kind::item) {
            EXPECT_TRUE(entry.image.has_value()) << entry.title;
        }
    }
}

TEST_F(SidebarContextMenuTest, WithoutTheSidebarOnlyTheEmptySpaceMenuIsBuilt)
{
    const SidebarContextMenu menu(nullptr, Preferences::shared());
    EXPECT_FALSE(menu.menu(2, {2}));
    const auto empty = menu.menu(-1, {});
    ASSERT_TRUE(empty);
    EXPECT_EQ(menuLines(*empty), (std::vector<std::string>{"New Tag... -> onCreateTag", "Import >"}));
    EXPECT_TRUE(empty->back().submenu.empty());
}

TEST_F(SidebarContextMenuTest, RemoteItemsFollowTheLocationsFilters)
{
    source.remote = {MenuEntry::item("Sync Now", "onSyncRemote:")};
    const auto menu = lines(6, {6});
    const std::vector<std::string> middle(menu.begin() + 8, menu.begin() + 12);
    EXPECT_EQ(middle, (std::vector<std::string>{"Show Fonts Outside Fonts -> onSelectTags:", "---", "Sync Now -> onSyncRemote:", "---"}));
}

TEST_F(SidebarContextMenuTest, TheQuickCollectionsWindowItems)
{
    const SidebarContextMenu menu(&source, Preferences::shared());
    EXPECT_EQ(menuLines(menu.quickCollectionItems(Tag::quickCollection())),
              (std::vector<std::string>{"Export Fonts... -> onExportFonts:", "Clear Quick Collection -> onClearTag:"}));
    EXPECT_TRUE(menu.quickCollectionItems(Tag::custom("Serif")).empty());
}

TEST(MenuIconNames, SymbolsBecomeIconThemeNamesAndAssetsStayOurs)
{
    EXPECT_EQ(menuIconName(MenuImage::symbol("trash")), "edit-delete");
    EXPECT_EQ(menuIconName(MenuImage::symbol("no.such.symbol")), std::nullopt);
    EXPECT_EQ(menuIconName(MenuImage::asset("symbolLocation")), std::nullopt);
}

} // namespace
} // namespace glyphora::testing
