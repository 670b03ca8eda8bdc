// A font's detail and a pairing window as a screen reader reads them through
// the accessibility bus. The detail's tabs are two page tab lists (the
// family's views, the font's contents) of page tabs named by their titles,
// the shown one selected, not check boxes; a tab chosen as a screen reader
// chooses it shows its view and says that it is selected. The blocks of a
// text layout (the detail's Text tab, a pairing window) are read as their
// texts, described by their fonts and sizes, not as nameless panels.

#include "AtspiWorld.h"

#include "app/qt/PairingStudioMember.h"
#include "detail/qt/DetailController.h"
#include "lists/Overview.h"
#include "navigation/Router.h"
#include "pairing/qt/PairingStudio.h"
#include "pairing/qt/PairingWindow.h"
#include "preview/qt/TextBlockController.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "window/qt/OverviewGridController.h"

namespace glyphora {
namespace {

using x11test::AccessibleNode;

std::vector<QString> namesOf(const std::vector<AccessibleNode>& nodes)
{
    std::vector<QString> names;
    for (const AccessibleNode& node : nodes)
        names.push_back(node.role == "page tab" ? node.name : QStringLiteral("[%1] %2").arg(node.role, node.name));
    return names;
}

// Every text block on screen in the window is read as its text, with its
// font's name and size as its description.
void expectBlocksReadAsTheirTexts(AtspiWorld& world, QWidget& window)
{
    const auto shownBlocks = [&] {
        int shown = 0;
        for (TextBlockController* block : window.findChildren<TextBlockController*>())
            shown += block->isVisible() ? 1 : 0;
        return shown;
    };
    ASSERT_TRUE(testing::processEventsUntil([&] { return shownBlocks() >= 2; })) << "the layout shows its blocks";
    // Read once every block on screen is in the tree by its text.
    const auto tree = world.settledTree(window, [&](const AccessibleNode& read) {
        for (TextBlockController* block : window.findChildren<TextBlockController*>()) {
            const QString text = QString::fromStdString(block->block()->block.content).simplified();
            if (block->isVisible() && !read.find([&](const AccessibleNode& node) { return node.name == text; }))
                return false;
        }
        return true;
    });
    ASSERT_TRUE(tree);
    int blocks = 0;
    for (TextBlockController* block : window.findChildren<TextBlockController*>()) {
        if (!block->isVisible())
            continue;
        ++blocks;
        const QString text = QString::fromStdString(block->block()->block.content).simplified();
        ASSERT_FALSE(text.isEmpty());
        const AccessibleNode* read = tree->find([&](const AccessibleNode& node) { return node.name == text; });
        ASSERT_TRUE(read) << "no block read as \"" << text.toStdString() << "\" in\n" << tree->outline().toStdString();
        const auto& font = block->block()->font.displayFont;
        ASSERT_TRUE(font);
        EXPECT_TRUE(read->description.startsWith(QString::fromStdString(font->cached().displayName)))
            << read->description.toStdString();
        EXPECT_TRUE(read->description.endsWith(" pt")) << read->description.toStdString();
    }
    EXPECT_GE(blocks, 2);
}

TEST(AtspiTextBlocks, TheDetailsTabsAreTabListsAndItsTextTabsBlocksReadAsTheirTexts)
{
    AtspiWorld world([] {
        Overview::save(Overview::Display::grid, Preferences::shared());
        Preferences::shared().set(std::int64_t{2}, Preferences::preferredDetailContentView());
    });
    GLYPHORA_NEED_ATSPI(world);
    auto grid = [&] {
        return dynamic_cast<OverviewGridController*>(world.coordinator->overviewCoordinator()->overview->controller().get());
    };
    ASSERT_TRUE(testing::processEventsUntil([&] { return grid() && !grid()->gridController().gridView().visibleCells().empty(); }));
    // A double click on the first font opens its detail.
    QWidget& cell = grid()->gridController().gridView().visibleCells().front()->view();
    QTest::mouseDClick(&cell, Qt::LeftButton, Qt::NoModifier, cell.rect().center());
    const auto& router = world.coordinator->router();
    ASSERT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 2; }));
    auto* pane = dynamic_cast<DetailController*>(router->top().get());
    ASSERT_TRUE(pane);
    ASSERT_TRUE(testing::processEventsUntil([&] { return pane->currentDetail() == Detail::characters; }));

    const auto listsIn = [](const AccessibleNode& tree) {
        std::vector<std::vector<AccessibleNode>> lists;
        for (const AccessibleNode* list : tree.findAll([](const AccessibleNode& node) {
                 return node.role == "page tab list" && node.has("showing");
             }))
            lists.push_back(list->children);
        return lists;
    };
    // The window's tab lists once `settled` holds for them.
    const auto tabLists = [&](const std::function<bool(const std::vector<std::vector<AccessibleNode>>&)>& settled) {
        const auto tree =
            world.settledTree(world.window(), [&](const AccessibleNode& read) { return settled(listsIn(read)); });
        return tree ? listsIn(*tree) : std::vector<std::vector<AccessibleNode>>{};
    };
    // The pane settles after it is shown (its overview goes, its tabs come):
    // the tree is read again until both lists are there with their tabs, and
    // a press is made on a path read just before it.
    const auto whole = [](const std::vector<std::vector<AccessibleNode>>& read) {
        return read.size() == 2 && read[0].size() == 2 && read[1].size() == 5;
    };
    std::vector<std::vector<AccessibleNode>> lists =
        tabLists([&](const auto& read) { return whole(read) && read[1][0].has("selected"); });
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(namesOf(lists[0]), (std::vector<QString>{"Preview Styles", "List Styles"}));
    EXPECT_EQ(namesOf(lists[1]), (std::vector<QString>{"Characters", "Text", "Features", "Variables", "Info"}));
    ASSERT_EQ(lists[1].size(), 5u);
    EXPECT_TRUE(lists[1][0].has("selected")) << "the Characters tab shows";
    EXPECT_FALSE(lists[1][1].has("selected"));

    ASSERT_TRUE(world.reader.listen({"object:state-changed:selected"}));
    ASSERT_TRUE(world.pressUntil(
        world.window(),
        [&](const AccessibleNode& tree) -> const AccessibleNode* {
            const auto now = listsIn(tree);
            return whole(now) && now[1][1].name == "Text" ? tree.find([&](const AccessibleNode& node) {
                return node.path == now[1][1].path;
            })
                                                           : nullptr;
        },
        [&] { return pane->currentDetail() == Detail::text; }))
        << world.reader.failure().toStdString();
    EXPECT_TRUE(world.reader.waitForEvent("object:state-changed:selected",
                                          {{"detail1", 1}, {"role", "page tab"}, {"name", "Text"}}))
        << world.reader.failure().toStdString();
    lists = tabLists([&](const auto& read) { return whole(read) && read[1][1].has("selected"); });
    ASSERT_EQ(lists.size(), 2u);
    ASSERT_EQ(lists[1].size(), 5u);
    EXPECT_FALSE(lists[1][0].has("selected"));
    EXPECT_TRUE(lists[1][1].has("selected"));

    expectBlocksReadAsTheirTexts(world, world.window());
}

TEST(AtspiTextBlocks, APairingWindowsBlocksReadAsTheirTexts)
{
    AtspiWorld world;
    GLYPHORA_NEED_ATSPI(world);
    std::vector<std::string> ids;
    for (const ManagedFont& font : world.library.fonts())
        ids.push_back(font.id);
    auto member = std::static_pointer_cast<PairingStudioMember>(world.coordinator->pairingStudio());
    ASSERT_TRUE(member && member->studio && !ids.empty());
    member->studio->show(ids, ids.front(), DisplayConfig{});
    ASSERT_EQ(member->studio->windows().size(), 1u);
    PairingWindow& window = *member->studio->windows().front();
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.isVisible(); }));
    expectBlocksReadAsTheirTexts(world, window);
}

} // namespace
} // namespace glyphora
