// Every window of the program read whole through the accessibility bus, as a
// screen reader user walks it: the main window with the grid and with the
// list, a font's detail on each of its tabs, each pane of the settings
// window and a pairing window. On screen, every control (what takes the
// focus, and every button, box, tab, slider, field or item) is named, and a
// tab list holds page tabs, not check boxes. The tabs are switched as a
// screen reader switches them: through their press action.

#include "AtspiWorld.h"

#include "app/qt/PairingStudioMember.h"
#include "detail/qt/DetailController.h"
#include "lists/Overview.h"
#include "navigation/Router.h"
#include "navigation/ViewMenu.h"
#include "pairing/qt/PairingStudio.h"
#include "pairing/qt/PairingWindow.h"
#include "settings/qt/PreferencesWindowController.h"
#include "window/MainMenuLayout.h"
#include "window/MenuCommand.h"
#include "window/qt/OverviewTableController.h"
#include "window/qt/MainMenu.h"
#include "app/qt/ShellMainWindow.h"

#include <QMenu>
#include <QSet>

namespace glyphora {
namespace {

using x11test::AccessibleNode;

const QSet<QString> controlRoles = {"push button", "toggle button", "check box", "radio button", "combo box",
                                    "page tab",    "slider",        "spin button", "text",       "entry",
                                    "list item",   "tree item",     "link",        "menu item",  "list",
                                    "tree",        "table",         "tree table"};

bool isOnScreen(const AccessibleNode& node) { return node.has("showing") && node.has("visible"); }

// What a screen reader would announce without a name, or by the wrong role.
QStringList faultsIn(const AccessibleNode& root)
{
    QStringList faults;
    const auto walk = [&](const AccessibleNode& node, const auto& self) -> void {
        if (!isOnScreen(node))
            return;
        // A table's cell may be as empty as the cell shown (no value, a
        // family row's cells beside its name); the list's rows are named by
        // their first cells (AtspiListView).
        const bool control = (node.has("focusable") || controlRoles.contains(node.role)) &&
                             node.role != QLatin1String("table cell") && node.role != QLatin1String("scroll bar");
        if (control && node.name.trimmed().isEmpty())
            faults << QStringLiteral("unnamed [%1] at %2").arg(node.role, node.outline().section('\n', 0, 0).trimmed());
        for (const AccessibleNode& child : node.children) {
            if (node.role == QLatin1String("page tab list") && child.role != QLatin1String("page tab") &&
                isOnScreen(child))
                faults << QStringLiteral("[%1] \"%2\" in a tab list").arg(child.role, child.name);
            self(child, self);
        }
    };
    walk(root, walk);
    return faults;
}

// The page tab of that name in the tree; none when no tab list shows one.
const AccessibleNode* pageTab(const AccessibleNode& tree, const QString& name)
{
    return tree.find([&](const AccessibleNode& node) { return node.role == "page tab" && node.name == name; });
}

class AtspiWalk : public ::testing::Test {
protected:
    // Reads the window again and records what is wrong in it, once its tree
    // has come to rest: read again while it shows faults, which fail the
    // test when they stay.
    void check(QWidget& window, const std::string& where)
    {
        SCOPED_TRACE(where);
        const auto tree = world->settledTree(window, [](const AccessibleNode& read) { return faultsIn(read).isEmpty(); });
        ASSERT_TRUE(tree);
        const QStringList faults = faultsIn(*tree);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString() << "\nin\n"
                                      << tree->outline().toStdString();
    }

    // Presses the window's page tab of that name as a screen reader does,
    // until what it shows is shown.
    bool pressTab(QWidget& window, const QString& name, const std::function<bool()>& shown)
    {
        if (world->pressUntil(window, [&](const AccessibleNode& tree) { return pageTab(tree, name); }, shown))
            return true;
        const auto tree = world->readWindow(window);
        ADD_FAILURE() << "no page tab \"" << name.toStdString() << "\" that shows its view in\n"
                      << (tree ? tree->outline().toStdString() : std::string()) << world->reader.failure().toStdString();
        return false;
    }

    std::unique_ptr<AtspiWorld> world;
};

TEST_F(AtspiWalk, TheMainWindowWithTheGridAndWithTheListAndAFontsDetailOnEachTab)
{
    world = std::make_unique<AtspiWorld>();
    GLYPHORA_NEED_ATSPI(*world);
    auto overview = [&] { return world->coordinator->overviewCoordinator()->overview; };
    ASSERT_TRUE(testing::processEventsUntil([&] { return overview()->controller() != nullptr; }));
    check(world->window(), "the grid");

    // View > as List.
    QMenu* view = world->factory->mainWindow()->menu().menuWithTag(MenuTags::viewMenu);
    ASSERT_TRUE(view);
    emit view->aboutToShow();
    QAction* list = nullptr;
    for (QAction* action : view->actions())
        if (action->text().remove('&') == QLatin1String("as List"))
            list = action;
    ASSERT_TRUE(list);
    list->trigger();
    ASSERT_TRUE(testing::processEventsUntil([&] {
        auto* shown = dynamic_cast<OverviewTableController*>(overview()->controller().get());
        return shown && shown->tableModel().rowCount() > 0 && shown->view().isVisible();
    }));
    check(world->window(), "the list");

    // The detail of a font with features on each of its tabs, then the
    // Variables tab of a variable font.
    const auto& router = world->coordinator->router();
    const auto fontOf = [&](const std::string& family) {
        for (const ManagedFont& font : world->library.fonts())
            if (font.familyName == family)
                return font.id;
        return std::string();
    };
    const std::pair<std::string, std::vector<Detail>> visits[] = {
        {"Glyphora Test CFF",
         {Detail::familyPreview, Detail::familyList, Detail::characters, Detail::text, Detail::features, Detail::info}},
        {"Glyphora Test Variable", {Detail::variations}},
    };
    for (const auto& [family, tabs] : visits) {
        const std::string id = fontOf(family);
        ASSERT_FALSE(id.empty()) << family;
        if (router->stack().size() > 1)
            router->pop(Router::Predicate(), false);
        ASSERT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 1; }));
        overview()->showDetail(id, std::nullopt);
        ASSERT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 2; }));
        auto* pane = dynamic_cast<DetailController*>(router->top().get());
        ASSERT_TRUE(pane);
        ASSERT_TRUE(testing::processEventsUntil([&] { return pane->currentDetail().has_value(); }));
        for (const Detail tab : tabs) {
            const QString title = QString::fromStdString(detailTitle(tab));
            ASSERT_TRUE(pressTab(world->window(), title, [&, shown = tab] { return pane->currentDetail() == shown; }))
                << family << ": " << title.toStdString();
            check(world->window(), family + "'s " + title.toStdString() + " tab");
        }
    }
}

TEST_F(AtspiWalk, EachPaneOfTheSettingsWindow)
{
    world = std::make_unique<AtspiWorld>();
    GLYPHORA_NEED_ATSPI(*world);
    QAction* item = world->factory->mainWindow()->menu().itemFor(MenuCommand::showPreferences);
    ASSERT_TRUE(item);
    item->trigger();
    PreferencesWindowController* settings = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* shown = dynamic_cast<PreferencesWindowController*>(top); shown && shown->isVisible())
                settings = shown;
        return settings != nullptr;
    }));
    const std::pair<QString, std::string> panes[] = {{"Library", PreferenceTabManager::importId},
                                                     {"Activation", PreferenceTabManager::activationId},
                                                     {"Backup", PreferenceTabManager::backupId},
                                                     {"General", PreferenceTabManager::generalId}};
    for (const auto& [tab, identifier] : panes) {
        ASSERT_TRUE(pressTab(*settings, tab, [&, id = identifier] {
            return settings->tabManager().selectedItemIdentifier() == id;
        })) << tab.toStdString();
        check(*settings, "the " + tab.toStdString() + " pane");
    }
}

TEST_F(AtspiWalk, APairingWindow)
{
    world = std::make_unique<AtspiWorld>();
    GLYPHORA_NEED_ATSPI(*world);
    std::vector<std::string> ids;
    for (const ManagedFont& font : world->library.fonts())
        ids.push_back(font.id);
    auto member = std::static_pointer_cast<PairingStudioMember>(world->coordinator->pairingStudio());
    ASSERT_TRUE(member && member->studio && !ids.empty());
    member->studio->show(ids, ids.front(), DisplayConfig{});
    ASSERT_EQ(member->studio->windows().size(), 1u);
    PairingWindow& window = *member->studio->windows().front();
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.isVisible(); }));
    check(window, "a pairing window");
}

} // namespace
} // namespace glyphora
