// The main content's New Tag and Quick Collection actions in the assembled
// window, answered by the program's own members: File › New Tag… opens the
// sidebar and starts naming a tag there, File › Clear Quick Collection
// empties the Quick Collection, and the toolbar's toggle switches the Quick
// Collection through the same actions.

#include "AppLibraryWorld.h"
#include "app/qt/ShellMainWindow.h"
#include "library/TagStorage.h"
#include "qt/SaveShot.h"
#include "sidebar/qt/SidebarController.h"
#include "sidebar/qt/TagNamingPopovers.h"
#include "storage/Database.h"
#include "storage/repos/TagAttachRepo.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/frames/qt/SplitView.h"
#include "ui/frames/qt/SplitViewController.h"
#include "window/MainContentActions.h"
#include "window/MainMenuLayout.h"
#include "window/qt/MainContentMenus.h"
#include "window/qt/MainMenu.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

struct ContentActionsWorld : AppLibraryWorld {
    ShellMainWindow& shell() const { return *factory->mainWindow(); }
    QMenu& fileMenu() const { return *shell().menu().menuWithTag(MenuTags::fileMenu); }

    QLineEdit* nameField() const
    {
        auto* popovers = factory->sidebarPane()->controller().popovers();
        auto* popover = popovers ? popovers->popover() : nullptr;
        return popover ? popover->popover()->findChild<QLineEdit*>(QStringLiteral("nameField")) : nullptr;
    }
    std::size_t collected() const { return library.storage()->makeContainer(Tag::quickCollection())->count(); }
    std::vector<Tag> shownTags() const
    {
        const auto overview = coordinator->overviewCoordinator();
        return overview && overview->overview ? overview->overview->tags() : std::vector<Tag>{};
    }
    // The item as the menu shows it: validated when the menu opens.
    bool enabledInMenu(QAction* item) const
    {
        emit fileMenu().aboutToShow();
        const bool enabled = item->isEnabled();
        emit fileMenu().aboutToHide();
        return enabled;
    }
};

} // namespace

TEST(AppMainContentActions, NewTagOpensTheClosedSidebarAndStartsNamingATag)
{
    ContentActionsWorld w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window()));
    SplitView& split = w.shell().splitViewController().view();
    split.expandSidebar(0);
    ASSERT_TRUE(testing::processEventsUntil([&] { return split.isCollapsed(); }));

    QAction* item = w.shell().contentMenus().newTagItem();
    ASSERT_TRUE(item);
    EXPECT_TRUE(w.fileMenu().actions().contains(item));
    ASSERT_TRUE(w.enabledInMenu(item));
    item->trigger();

    ASSERT_TRUE(testing::processEventsUntil([&] { return !split.isCollapsed() && w.nameField(); }))
        << "the sidebar opens and its name field shows";
    testing::saveShot(w.window(), "app-file-new-tag");
    w.nameField()->setText(QStringLiteral("Display Faces"));
    QTest::keyClick(w.nameField(), Qt::Key_Return);
    EXPECT_TRUE(testing::processEventsUntil([&] {
        return w.coordinator->tagStorage()->getManagedTag(Tag::custom("Display Faces")).has_value();
    }));

    // With the sidebar open the naming starts as well.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !w.nameField(); }));
    item->trigger();
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.nameField() != nullptr; }));
    EXPECT_FALSE(split.isCollapsed());
}

TEST(AppMainContentActions, ClearQuickCollectionEmptiesIt)
{
    ContentActionsWorld w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window()));
    const auto fonts = w.library.fonts();
    ASSERT_GE(fonts.size(), 2u);
    {
        auto db = Database::open();
        TagAttachRepo(db).attach({{Tag::quickCollection().name(), true}}, {fonts[0], fonts[1]});
    }
    ASSERT_EQ(w.collected(), 2u);

    QAction* item = w.shell().contentMenus().clearQuickCollectionItem();
    ASSERT_TRUE(item);
    EXPECT_TRUE(w.fileMenu().actions().contains(item));
    ASSERT_TRUE(w.enabledInMenu(item));
    item->trigger();
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.collected() == 0; }));
    EXPECT_EQ(w.library.fonts().size(), fonts.size()) << "the fonts stay in the library";
}

// The actions themselves, as any sender reaches them: each is answered.
TEST(AppMainContentActions, TheQuickCollectionActionShowsItAndGoesBack)
{
    ContentActionsWorld w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window()));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !w.shownTags().empty(); }));
    const std::vector<Tag> before = w.shownTags();
    MainContentActions& actions = w.shell().contentMenus().actions();
    ActionSender sender;
    actions.performAction(ViewAction::toggleQuickCollection, sender);
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return w.shownTags() == std::vector<Tag>{Tag::quickCollection()}; }));
    actions.performAction(ViewAction::toggleQuickCollection, sender);
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == before; }));
}

} // namespace glyphora
