// The program driven with the keyboard alone, from the sidebar to the detail
// and back: the arrow keys choose a source, the grid's arrows reach a font,
// Return opens its detail, Ctrl+2 changes the tab, Escape goes back, Ctrl+A
// selects every font, Shift+F10 opens the selection's menu, Escape closes
// it, and the menu's Activate row, reached with the arrows, activates the
// font. The focus is given to a pane where the keys would first need Tab.

#include "AppLibraryWorld.h"
#include "ProgramSweep.h"
#include "navigation/Router.h"
#include "detail/qt/DetailController.h"
#include "library/Container.h"
#include "library/Tag.h"
#include "library/MainStorage.h"
#include "storage/Database.h"
#include "lists/Overview.h"
#include "lists/qt/GridController.h"
#include "ui/grid/qt/GridView.h"
#include "window/OverviewCoordinator.h"
#include "window/qt/OverviewGridController.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace glyphora {
namespace {

struct KeyboardWorld : AppLibraryWorld {
    KeyboardWorld()
        : AppLibraryWorld(testing::TemporaryLibrary::defaultFonts(), nullptr, [] {
              Preferences& prefs = Preferences::shared();
              prefs.set(false, Preferences::collapseFamilies());
              prefs.set(std::int64_t{0}, Preferences::cellActionPrimary());
              // The detail opens on the Information tab, not on the one Ctrl+2 picks.
              prefs.set(std::int64_t{6}, Preferences::preferredDetailContentView());
              Overview::save(Overview::Display::grid, prefs);
          })
    {
    }

    OverviewGridController* grid() const
    {
        return dynamic_cast<OverviewGridController*>(coordinator->overviewCoordinator()->overview->controller().get());
    }
    GridView& gridView() const { return grid()->gridController().gridView(); }
    std::shared_ptr<Router> router() const { return coordinator->router(); }

    // The tag of the sidebar's current row; none on a group's row.
    std::optional<Tag> currentTag() const
    {
        const auto node = outline().sidebarModel()->node(outline().currentIndex());
        return node && node->tag() ? std::optional(*node->tag()) : std::nullopt;
    }

    // Types the key into what has the focus, as the keyboard does.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << "no widget has the focus";
        QTest::keyClick(focus, key, modifiers);
    }
};

} // namespace

TEST(AppKeyboardOnly, SourceFontDetailTabBackSelectAllMenuAndActivate)
{
    KeyboardWorld w;
    QApplication::setActiveWindow(&w.window());
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.log.count("Synchronizing done") > 0; }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.grid() && w.gridView().cellCount() >= 3; }));
    const std::vector<Tag> start = w.shownTags();
    ASSERT_FALSE(start.empty());

    // The sidebar: Down moves to another source, which the overview shows;
    // Up and Return come back to the first one.
    w.outline().setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.outline().hasFocus(); }));
    const int startRow = w.row(start.front());
    ASSERT_GE(startRow, 0);
    w.outline().setCurrentIndex(w.outline().indexForRow(startRow));
    std::optional<Tag> reached;
    for (int step = 0; step < 4 && !reached; ++step) {
        ASSERT_NO_FATAL_FAILURE(KeyboardWorld::press(Qt::Key_Down));
        if (auto tag = w.currentTag(); tag && *tag != start.front())
            reached = tag;
    }
    ASSERT_TRUE(reached) << "Down reached no other source";
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == std::vector<Tag>{*reached}; }));
    while (w.outline().currentIndex() != w.outline().indexForRow(startRow))
        ASSERT_NO_FATAL_FAILURE(KeyboardWorld::press(Qt::Key_Up));
    ASSERT_NO_FATAL_FAILURE(KeyboardWorld::press(Qt::Key_Return));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == start; }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.grid() && w.gridView().cellCount() >= 3; }));

    // The grid: the arrows reach the second font and select it alone.
    w.gridView().setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.gridView().hasFocus(); }));
    ASSERT_NO_FATAL_FAILURE(KeyboardWorld::press(Qt::Key_Right));
    ASSERT_NO_FATAL_FAILURE(KeyboardWorld::press(Qt::Key_Right));
    const auto shown = w.grid()->gridController().container();
    ASSERT_TRUE(shown);
    const ManagedFont chosen = shown->managed(1);
    ASSERT_EQ(w.grid()->selectedFonts().size(), 1u);
    EXPECT_EQ(w.grid()->selectedFonts().front().id, chosen.id);

    // Return opens its detail; Ctrl+2 shows the second tab; Escape goes back.
    ASSERT_NO_FATAL_FAILURE(KeyboardWorld::press(Qt::Key_Return));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.router()->stack().size() == 2; }));
    auto* pane = dynamic_cast<DetailController*>(w.router()->top().get());
    ASSERT_TRUE(pane);
    ASSERT_TRUE(testing::processEventsUntil([&] { return pane->currentDetail().has_value() && pane->hasFocus(); }));
    EXPECT_EQ(pane->viewedFont().id(), chosen.id);
    const Detail first = *pane->currentDetail();
    ASSERT_NE(first, detailFromRaw(1));
    ASSERT_NO_FATAL_FAILURE(KeyboardWorld::press(Qt::Key_2, Qt::ControlModifier));
    EXPECT_TRUE(testing::processEventsUntil([&] { return pane->currentDetail() == detailFromRaw(1); }))
        << "from tab " << detailRawValue(first);
    ASSERT_NO_FATAL_FAILURE(KeyboardWorld::press(Qt::Key_Escape));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.router()->stack().size() == 1; }));

    // Back in the grid, which has the focus again: Ctrl+A selects every font.
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.gridView().hasFocus(); }));
    ASSERT_NO_FATAL_FAILURE(KeyboardWorld::press(Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(w.grid()->selectedFonts().size(), shown->managedFonts().size());

    // Shift+F10 opens the selection's menu, Escape closes it.
    ASSERT_NO_FATAL_FAILURE(KeyboardWorld::press(Qt::Key_F10, Qt::ShiftModifier));
    QMenu* menu = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] { return (menu = testing::shownMenu()) != nullptr; }));
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(testing::processEventsUntil([&] { return testing::shownMenu() == nullptr; }));

    // The arrow picks one font again; its menu's Activate row, reached with
    // Down and chosen with Return, activates that font alone.
    // The offscreen platform activates no window once a popup closes; a
    // desktop gives the activation back to the main window, whose focus
    // widget is still the grid.
    QApplication::setActiveWindow(&w.window());
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.gridView().hasFocus(); }));
    ASSERT_NO_FATAL_FAILURE(KeyboardWorld::press(Qt::Key_Right));
    ASSERT_EQ(w.grid()->selectedFonts().size(), 1u);
    const ManagedFont target = w.grid()->selectedFonts().front();
    ASSERT_NO_FATAL_FAILURE(KeyboardWorld::press(Qt::Key_Menu));
    ASSERT_TRUE(testing::processEventsUntil([&] { return (menu = testing::shownMenu()) != nullptr; }));
    for (int step = 0; step < menu->actions().size(); ++step) {
        if (menu->activeAction() && testing::plainTitle(menu->activeAction()->text()) == QStringLiteral("Activate"))
            break;
        QTest::keyClick(menu, Qt::Key_Down);
    }
    ASSERT_TRUE(menu->activeAction());
    ASSERT_EQ(testing::plainTitle(menu->activeAction()->text()), QStringLiteral("Activate"));
    // Activation acts on files: the faces read from the target's file go on with it.
    std::set<std::string> expected;
    const auto inFile = target.fontsInFile(*w.library.storage()->store()->db());
    ASSERT_TRUE(inFile);
    for (const ManagedFont& face : *inFile)
        expected.insert(face.id);
    ASSERT_TRUE(expected.count(target.id));
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return testing::taggedFontIDs(w.library.configuration(), Tag::active()) == expected; }))
        << testing::taggedFontIDs(w.library.configuration(), Tag::active()).size() << " active, " << expected.size()
        << " expected";
}

} // namespace glyphora
