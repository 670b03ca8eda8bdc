// Type-to-select in the program's font lists: with the overview focused,
// typing the first letters of a font's name selects it and shows it, and
// keys that type nothing keep their own meaning.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "app/AppCoordinator.h"
#include "foundation/Preferences.h"
#include "lists/qt/GridController.h"
#include "ui/grid/qt/GridView.h"
#include "lists/Overview.h"
#include "window/OverviewCoordinator.h"
#include "window/qt/OverviewGridController.h"
#include "window/qt/OverviewTableController.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "ui/base/qt/QtConversions.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace glyphora {
namespace {

struct AppTypeSelectWorld : AppLibraryWorld {
    explicit AppTypeSelectWorld(Overview::Display display)
        : AppLibraryWorld(testing::TemporaryLibrary::defaultFonts(), nullptr, [display] {
              Preferences& prefs = Preferences::shared();
              prefs.set(false, Preferences::collapseFamilies());
              Overview::save(display, prefs);
          })
    {
    }

    OverviewGridController* grid() const
    {
        return dynamic_cast<OverviewGridController*>(coordinator->overviewCoordinator()->overview->controller().get());
    }
    OverviewTableController* list() const
    {
        return dynamic_cast<OverviewTableController*>(coordinator->overviewCoordinator()->overview->controller().get());
    }
    // The families of the list's selected fonts.
    std::vector<std::string> selectedFamilies() const
    {
        std::vector<std::string> families;
        for (const ManagedFont& font : list()->selectedFonts())
            if (std::find(families.begin(), families.end(), font.familyName) == families.end())
                families.push_back(font.familyName);
        return families;
    }
    // The names of the selected fonts, as their cells show them.
    std::vector<std::string> selectedNames() const
    {
        std::vector<std::string> names;
        for (const ManagedFont& font : grid()->selectedFonts())
            names.push_back(font.localizedDisplayName.value_or(font.displayName));
        return names;
    }
};

} // namespace

TEST(AppTypeToSelect, TypingAFontsFirstLettersInTheGridSelectsIt)
{
    AppTypeSelectWorld w(Overview::Display::grid);
    ASSERT_TRUE(w.grid());
    GridView& view = w.grid()->gridController().gridView();
    // The start-up synchronisation reloads the grid (a fresh selection) when it ends.
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.log.count("Synchronizing done") > 0; }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return view.cellCount() >= 5; }));
    // Until the grid keeps one container for a while: late deliveries of the
    // start-up reload the source.
    for (int quiet = 0; quiet < 20; ++quiet) {
        const Container* before = w.grid()->gridController().container().get();
        QTest::qWait(1500);
        if (w.grid()->gridController().container().get() == before)
            break;
    }
    view.setFocus();
    struct Case {
        const char* name;
        QString typed;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> selected;
    };
    // The library names two faces "Glyphora Test Café ...", one "Glyphora Test
    // Facts ..." and two by their PostScript names ("GlyphoraTestCFF-Regular").
    const std::vector<std::string> facts{"Glyphora Test Facts BoldItalic"};
    const Case cases[] = {
        {"a whole prefix", "GlyphoraTestC", Qt::NoModifier, {"GlyphoraTestCFF-Regular"}},
        {"lower case", "glyphoratestv", Qt::NoModifier, {"GlyphoraTestVariable-Regular"}},
        {"the first of two that begin so", "GLYPHORA TEST C", Qt::NoModifier, {"Glyphora Test Café Bold"}},
        {"spaces between words", "glyphora test f", Qt::NoModifier, facts},
        {"no font begins so: the selection stays", "Glyphora Tesz", Qt::NoModifier, facts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClicks(&view, c.typed, c.modifiers);
        // The typer acts 0.2 s after the first letter and forgets 0.8 s after the last.
        QTest::qWait(1100);
        testing::processEventsUntil([&] { return w.selectedNames() == c.selected; });
        EXPECT_EQ(w.selectedNames(), c.selected);
    }
    // The found cell is the target: an arrow moves on from it.
    QTest::keyClick(&view, Qt::Key_Home);
    QTest::keyClicks(&view, "GlyphoraTestC");
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return w.selectedNames() == std::vector<std::string>{"GlyphoraTestCFF-Regular"};
    }));
    const auto found = w.grid()->gridController().lastTargetedIndex();
    ASSERT_TRUE(found);
    QTest::qWait(900);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(w.grid()->gridController().lastTargetedIndex(), std::optional<std::size_t>(*found + 1));
}

// In the list, typed letters select the family whose name begins with them.
TEST(AppTypeToSelect, TypingAFamilysFirstLettersInTheListSelectsIt)
{
    AppTypeSelectWorld w(Overview::Display::list);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.log.count("Synchronizing done") > 0; }));
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return w.list() && w.list()->tableModel().rowCount() >= 4;
    }));
    QTest::qWait(300);
    OutlineView* view = w.list()->tableDelegate().outlineView();
    view->setFocus();
    struct Case {
        const char* name;
        QString typed;
        std::vector<std::string> selected;
    };
    const Case cases[] = {
        {"a family", "Glyphora Test V", {"Glyphora Test Variable"}},
        {"another, in lower case", "glyphora test cf", {"Glyphora Test CFF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClicks(view, c.typed);
        EXPECT_TRUE(testing::processEventsUntil([&] { return w.selectedFamilies() == c.selected; }));
        EXPECT_EQ(w.selectedFamilies(), c.selected);
        QTest::qWait(900);
    }
}

} // namespace glyphora
