// The settings window as a screen reader reads it through the accessibility
// bus: its pane switcher is a page tab list of page tabs named by their panes,
// the shown pane's tab selected; a tab chosen as a screen reader chooses it
// (its press action) shows its pane and says that it is selected now. Every
// control of the panes is named by the caption beside it: a drop-down reads
// as what it sets ("Theme"), with the chosen item as its text ("System"),
// not as the chosen item alone.

#include "AtspiWorld.h"

#include "settings/qt/PreferenceTabManager.h"
#include "settings/qt/PreferencesWindowController.h"
#include "window/MenuCommand.h"
#include "window/qt/MainMenu.h"
#include "app/qt/ShellMainWindow.h"

#include <QComboBox>

#include <set>

namespace glyphora {
namespace {

using x11test::AccessibleNode;

struct SettingsWorld : AtspiWorld {
    PreferencesWindowController* settings = nullptr;

    // Opens the window as its menu item does.
    bool open()
    {
        QAction* item = factory->mainWindow()->menu().itemFor(MenuCommand::showPreferences);
        if (!item)
            return false;
        item->trigger();
        return testing::processEventsUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* shown = dynamic_cast<PreferencesWindowController*>(top); shown && shown->isVisible())
                    settings = shown;
            return settings != nullptr;
        });
    }

    // The page tabs of the window's tab list, and whatever else shows in it,
    // once `settled` holds for them (read again until then).
    std::vector<AccessibleNode> tabs(const std::function<bool(const std::vector<AccessibleNode>&)>& settled =
                                         [](const std::vector<AccessibleNode>& read) { return read.size() >= 4; })
    {
        const auto tree =
            settledTree(*settings, [&](const AccessibleNode& read) { return settled(tabsIn(read)); });
        const AccessibleNode* list = tree ? tabList(*tree) : nullptr;
        if (!list) {
            ADD_FAILURE() << "no page tab list in\n" << (tree ? tree->outline().toStdString() : std::string());
            return {};
        }
        return tabsIn(*tree);
    }

    static const AccessibleNode* tabList(const AccessibleNode& tree)
    {
        return tree.find([](const AccessibleNode& node) { return node.role == "page tab list"; });
    }

    static std::vector<AccessibleNode> tabsIn(const AccessibleNode& tree)
    {
        const AccessibleNode* list = tabList(tree);
        if (!list)
            return {};
        // A tab bar lists its scroll buttons too; hidden, a screen reader
        // passes them by.
        std::vector<AccessibleNode> shown;
        for (const AccessibleNode& child : list->children)
            if (child.role == "page tab" || child.has("showing"))
                shown.push_back(child);
        return shown;
    }
};

// The page tab of that name in the window's tree.
const AccessibleNode* tabNamed(const AccessibleNode& tree, const QString& name)
{
    return tree.find([&](const AccessibleNode& node) { return node.role == "page tab" && node.name == name; });
}

// Shows the pane through its page tab, as a screen reader does.
bool choose(SettingsWorld& world, const QString& tab, const std::string& identifier)
{
    return world.pressUntil(
        *world.settings, [&](const AccessibleNode& tree) { return tabNamed(tree, tab); },
        [&] { return world.settings->tabManager().selectedItemIdentifier() == identifier; });
}

std::vector<QString> namesOf(const std::vector<AccessibleNode>& nodes, const QString& role)
{
    std::vector<QString> names;
    for (const AccessibleNode& node : nodes)
        names.push_back(node.role == role ? node.name : QStringLiteral("[%1] %2").arg(node.role, node.name));
    return names;
}

TEST(AtspiSettings, ThePaneSwitcherIsATabListAndAScreenReaderSwitchesPanesWithIt)
{
    SettingsWorld world;
    GLYPHORA_NEED_ATSPI(world);
    ASSERT_TRUE(world.open());
    world.settings->tabManager().changeTab(world.settings->tabManager().action(PreferenceTabManager::generalId));
    const std::vector<QString> panes{"General", "Library", "Activation", "Backup"};
    std::vector<AccessibleNode> tabs = world.tabs([&](const std::vector<AccessibleNode>& read) {
        return namesOf(read, "page tab") == panes && read[0].has("selected");
    });
    EXPECT_EQ(namesOf(tabs, "page tab"), panes);
    ASSERT_EQ(tabs.size(), 4u);
    EXPECT_TRUE(tabs[0].has("selected"));
    EXPECT_FALSE(tabs[1].has("selected"));

    ASSERT_TRUE(world.reader.listen({"object:state-changed:selected"}));
    EXPECT_TRUE(choose(world, "Library", PreferenceTabManager::importId)) << "the Library pane shows";
    EXPECT_TRUE(world.reader.waitForEvent("object:state-changed:selected",
                                          {{"detail1", 1}, {"role", "page tab"}, {"name", "Library"}}))
        << world.reader.failure().toStdString();
    tabs = world.tabs([](const std::vector<AccessibleNode>& read) { return read.size() >= 4 && read[1].has("selected"); });
    ASSERT_EQ(tabs.size(), 4u);
    EXPECT_FALSE(tabs[0].has("selected"));
    EXPECT_TRUE(tabs[1].has("selected"));
}

TEST(AtspiSettings, EveryDropDownIsNamedByItsCaptionAndReadsItsChoiceAsItsText)
{
    SettingsWorld world;
    GLYPHORA_NEED_ATSPI(world);
    ASSERT_TRUE(world.open());
    // The window shows the pane shown last in this process.
    ASSERT_TRUE(choose(world, "General", PreferenceTabManager::generalId));
    // The General pane's drop-downs, by the caption beside each.
    std::set<QString> shown;
    for (QComboBox* box : world.settings->findChildren<QComboBox*>())
        if (box->isVisible())
            shown.insert(box->currentText());
    // Read once the pane's drop-downs are all there.
    const auto tree = world.settledTree(*world.settings, [&](const AccessibleNode& read) {
        return read.findAll([](const AccessibleNode& node) { return node.role == "combo box"; }).size() >= shown.size();
    });
    ASSERT_TRUE(tree);
    const auto boxes = tree->findAll([](const AccessibleNode& node) { return node.role == "combo box"; });
    ASSERT_GE(boxes.size(), 4u) << tree->outline().toStdString();
    std::vector<QString> names;
    for (const AccessibleNode* box : boxes) {
        names.push_back(box->name);
        EXPECT_NE(box->name, box->text) << "named by its caption, not its choice: " << box->name.toStdString();
        EXPECT_TRUE(shown.contains(box->text)) << "its text is the choice it shows: " << box->text.toStdString();
        // Its caption is on screen beside it, with a colon.
        EXPECT_TRUE(tree->find("label", box->name + ":")) << box->name.toStdString();
    }
    EXPECT_EQ(names, (std::vector<QString>{"Default Action", "Default Detail Tab", "Drag and Drop", "On Launch", "Theme"}));
    const AccessibleNode* theme = tree->find("combo box", "Theme");
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->text, "System");
}

} // namespace
} // namespace glyphora
