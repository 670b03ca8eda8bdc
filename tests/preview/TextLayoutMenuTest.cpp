// The layout menu model over a temporary layouts folder: its groups, the
// order of custom layouts, the revert submenu, and the commands.

#include "preview/TextLayoutMenu.h"

#include "LogFileCapture.h"
#include "TestEnvironment.h"
#include "platform/facilities/trash/Trash.h"
#include "base/defaults/UserDefaults.h"

#include "ScriptedAlerts.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace glyphora;
namespace fs = std::filesystem;

namespace {

struct MenuFixture : ::testing::Test {
    // The program's logger, installed before anything logs.
    glyphora::testing::LogCapture log;
    fs::path root = glyphora::testing::makeTempDir("layout-menu");
    fs::path folder = root / "layouts";
    Preferences prefs{std::make_shared<UserDefaults>(root / "preferences.json")};
    std::vector<fs::path> trashed;
    bool failTrash = false;
    TextLayoutProvider provider{prefs, Preferences::lastDetailTextLayout(), [this] {
                                    TextLayoutProvider::Options options;
                                    options.folder = folder;
                                    options.trash = [this](const fs::path& file) {
                                        if (failTrash)
                                            raise(Trash::TrashError::notPermitted, "read-only");
                                        trashed.push_back(file);
                                        fs::remove(file);
                                    };
                                    return options;
                                }()};
    glyphora::testing::ScriptedAlerts alerter;
    std::vector<std::string> shownLayouts;
    std::vector<fs::path> revealed;
    TextLayoutMenu menu{provider, alerter,
                        {[] {}, [] {}, [this](const TextLayout::ID& id) { shownLayouts.push_back(id.name); },
                         [this](const fs::path& path) { revealed.push_back(path); }}};

    void addLayoutFile(const std::string& name)
    {
        fs::create_directories(folder);
        std::ofstream(folder / (name + ".txt")) << "---\nsize: 20\n---\n" << name;
    }
};

std::vector<std::string> menuTitles(const std::vector<TextLayoutMenu::Item>& items)
{
    std::vector<std::string> titles;
    for (const auto& item : items)
        titles.push_back(item.kind == TextLayoutMenu::Item::Kind::separator ? "---" : item.title);
    return titles;
}

} // namespace

TEST_F(MenuFixture, GroupsWithoutCustomLayouts)
{
    auto items = menu.makeMenu(false, TextLayout::logo().id);
    EXPECT_EQ(menuTitles(items), (std::vector<std::string>{"Logo", "Manifesto", "Article", "Hierarchy", "---",
                                                           "No Custom Layouts", "---", "New Layout",
                                                           "Duplicate Layout", "Revert Layout", "Manage Layouts..."}));
    EXPECT_FALSE(items[5].enabled);
    EXPECT_TRUE(items[0].checked);
    EXPECT_FALSE(items[1].checked);

    auto withPrimary = menu.makeMenu(true, {"Nothing", std::nullopt, std::nullopt});
    EXPECT_EQ(withPrimary[0].title, "Book");
    EXPECT_EQ(withPrimary[6].kind, TextLayoutMenu::Item::Kind::separator);
    for (const auto& item : withPrimary)
        EXPECT_FALSE(item.checked) << item.title;
}

TEST_F(MenuFixture, CustomLayoutsInFinderOrder)
{
    for (const char* name : {"Layout 10", "layout 2", "Layout 1", "_glBook"})
        addLayoutFile(name);
    std::vector<std::string> names;
    for (const auto& id : menu.customLayoutIDs())
        names.push_back(id.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Layout 1", "layout 2", "Layout 10"}));
}

TEST_F(MenuFixture, RevertSubmenuAndRemoveVersions)
{
    addLayoutFile("Mine");
    auto revert = menu.makeRevertItem({"Mine", std::nullopt, std::nullopt});
    EXPECT_EQ(menuTitles(revert.submenu), (std::vector<std::string>{"---", "Remove Layout", "Remove Versions"}));
    EXPECT_TRUE(revert.submenu[2].alternate);
    EXPECT_FALSE(revert.submenu[2].enabled) << "no versions to remove";

    auto reset = menu.makeRevertItem(TextLayout::book().id);
    EXPECT_EQ(reset.submenu[1].title, "Reset to Original");

    // Two saves far apart: the first content is archived and listed.
    TextLayout mine{{"Mine", std::nullopt, std::nullopt}, {TextBlock::make({.content = "edited"})}};
    provider.save(mine);
    revert = menu.makeRevertItem(mine.id);
    ASSERT_EQ(revert.submenu.size(), 4u);
    EXPECT_EQ(revert.submenu[0].command, TextLayoutMenu::Command::revertLayout);
    EXPECT_TRUE(revert.submenu[3].enabled);
    menu.perform(revert.submenu[0]);
    EXPECT_EQ(shownLayouts, std::vector<std::string>{"Mine"});
    EXPECT_EQ(provider.find(mine.id)->blocks.at(0).content, "Mine");
    menu.perform(revert.submenu[3]);
    EXPECT_FALSE(fs::exists(TextLayoutVersions::storeFor(folder / "Mine.txt")));
}

// A revert that fails is logged with the layout, the version's modification
// date and the error.
TEST_F(MenuFixture, AFailedRevertLogsTheLayoutAndTheVersionsDate)
{
    addLayoutFile("Mine");
    TextLayout mine{{"Mine", std::nullopt, std::nullopt}, {TextBlock::make({.content = "edited"})}};
    provider.save(mine);
    const auto revert = menu.makeRevertItem(mine.id);
    ASSERT_EQ(revert.submenu.size(), 4u);
    const auto& version = revert.submenu[0].version;
    ASSERT_TRUE(version && version->modificationDate);
    const long long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(version->modificationDate->time_since_epoch()).count();
    fs::remove(version->path);
    glyphora::testing::LogCapture log;
    menu.perform(revert.submenu[0]);
    const auto lines = log.linesStartingWith("Could not revert layout");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().find("Mine"), std::string::npos) << lines.front();
    EXPECT_NE(lines.front().find(std::to_string(seconds)), std::string::npos) << lines.front();
}

TEST_F(MenuFixture, RemoveAsksFirstAndReportsFailure)
{
    addLayoutFile("Mine");
    auto remove = menu.makeRevertItem({"Mine", std::nullopt, std::nullopt}).submenu[1];
    alerter.answerOtherwise(AlertResponse::secondButton);
    menu.perform(remove);
    EXPECT_TRUE(trashed.empty());
    EXPECT_EQ(alerter.shown().size(), 1u);

    failTrash = true;
    alerter.answerOtherwise(AlertResponse::firstButton);
    menu.perform(remove);
    ASSERT_EQ(alerter.shown().size(), 3u);
    EXPECT_EQ(alerter.shown()[2].messageText, "Could not remove layout");
    EXPECT_TRUE(shownLayouts.empty());
    EXPECT_TRUE(fs::exists(folder / "Mine.txt"));
    EXPECT_EQ(log.count("Could not remove layout"), 1u);

    failTrash = false;
    menu.perform(remove);
    EXPECT_EQ(trashed, std::vector<fs::path>{folder / "Mine.txt"});
    EXPECT_EQ(shownLayouts, std::vector<std::string>{"Mine"});

    auto manage = menu.makeMenu(false, TextLayout::logo().id).back();
    menu.perform(manage);
    EXPECT_EQ(revealed, std::vector<fs::path>{folder});
}
