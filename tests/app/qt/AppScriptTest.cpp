// The scripted interface demonstration played in the running program: its
// built-in script scrolls the real overview grid, selects its fonts and
// leaves the window as it found it; detail steps act on the screen on top
// of the real navigation stack; the Debug menu that starts it is there only
// in debug mode.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "ManualTimedQueue.h"
#include "app/UIController.h"
#include "app/qt/DebugMenu.h"
#include "app/qt/DesktopCoordinatorFactory.h"
#include "qt/SaveShot.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/grid/qt/GridView.h"
#include "detail/DetailTabShowing.h"
#include "navigation/Router.h"
#include "lists/qt/GridController.h"
#include "window/qt/OverviewGridController.h"
#include "navigation/qt/RoutableView.h"

#include <QAction>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>

namespace glyphora {
namespace {

// Enough faces that the grid scrolls in a small window; every family sorts
// after "alfons slab" and before "yrsa".
const std::vector<std::string>& scriptFonts()
{
    static const std::vector<std::string> fonts{
        "GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestFacts-Condensed.ttf", "GlyphoraTestFacts-LightItalic.ttf",
        "GlyphoraTestCFF-Regular.otf",      "GlyphoraTest.ttc",                "GlyphoraTestVariable.ttf",
        "GlyphoraTestWide-Regular.ttf",     "GlyphoraTestNames-Regular.ttf",   "GlyphoraTestGSUB-Regular.ttf"};
    return fonts;
}

struct ScriptMotion {
    explicit ScriptMotion(bool reduced)
    {
        Preferences::shared().storage()->set(ReducedMotion::preferenceName, DefaultsValue(reduced));
    }
    ~ScriptMotion() { Preferences::shared().storage()->remove(ReducedMotion::preferenceName); }
};

struct ScriptWorld : AppLibraryWorld {
    ScriptWorld()
        : AppLibraryWorld(scriptFonts(), nullptr, [] {
              Preferences& prefs = Preferences::shared();
              prefs.set(false, Preferences::collapseFamilies());
              Overview::save(Overview::Display::grid, prefs);
          })
    {
        window().resize(700, 420);
    }

    OverviewGridController* grid() const
    {
        return dynamic_cast<OverviewGridController*>(coordinator->overviewCoordinator()->overview->controller().get());
    }
    GridView& gridView() const { return grid()->gridController().gridView(); }
    std::size_t shownFonts() const
    {
        const auto& container = grid()->gridController().container();
        return container ? container->count() : 0;
    }
    std::vector<std::size_t> selectedRows() const
    {
        std::vector<std::size_t> rows;
        for (std::size_t row = 0; row < shownFonts(); ++row)
            if (grid()->gridController().selection().isSelected(row))
                rows.push_back(row);
        return rows;
    }
    // Waits until the grid shows every face of the library.
    bool waitForGrid() const
    {
        const std::size_t faces = library.fonts().size();
        return testing::processEventsUntil([&] {
            return grid() && shownFonts() == faces && gridView().cellCount() == static_cast<std::int64_t>(faces);
        });
    }
    int scrollTop() const { return gridView().verticalScrollBar()->value(); }
};

// A detail screen on the real navigation stack: it shows the tab it is asked for.
class ScriptDetailScreen final : public ContainerView, public Routable, public RoutableView, public DetailTabShowing {
public:
    std::vector<DetailTab> shown;

    std::string routeName() const override { return "detail"; }
    std::string title() const override { return "Detail"; }
    void routeDidChange(const RouteEvent&) override {}
    QWidget* view() override { return this; }
    void showContent(DetailTab tab) override { shown.push_back(tab); }
};

} // namespace

TEST(AppScript, TheBuiltInScriptScrollsAndSelectsInTheRealGridAndEndsAtTheTop)
{
    ScriptMotion motion(true);
    ScriptWorld w;
    ASSERT_TRUE(w.waitForGrid());
    const auto count = static_cast<std::int64_t>(w.shownFonts());
    ASSERT_GE(count, 8);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.gridView().verticalScrollBar()->maximum() > 0; }))
        << "the grid must scroll in this window";

    auto clock = std::make_shared<testing::ManualTimedQueue>();
    auto advance = [&](double seconds) { clock->advance(TimedQueue::Interval(seconds)); };
    std::vector<std::int64_t> counters;
    UIController::run(std::make_shared<UIController>(w.coordinator->scriptedWindow(), clock), UIController::script(),
                      [&](std::int64_t counter) { counters.push_back(counter); });

    // Steps 1 and 3 scroll to the top ("alfons slab" sorts before every family here).
    EXPECT_EQ(w.scrollTop(), 0);
    advance(0.5);
    EXPECT_EQ(w.scrollTop(), 0);
    // Step 5: "yrsa" sorts after every family: the grid scrolls to its end.
    advance(0.5);
    EXPECT_EQ(counters.back(), 5);
    // Its row is past the last one; the grid's top lands two rows above it.
    EXPECT_GT(w.scrollTop(), 0);
    EXPECT_EQ(w.scrollTop(), std::lround(w.gridView().offsetFor(GridScrollPos{count, -2.0, std::nullopt})));
    testing::saveShot(w.window(), "appScriptScrolled");

    // Steps 7 and 9 select four and two places before the name's index (past
    // the last font here); step 11's index lies outside the grid and keeps
    // the selection.
    advance(1);
    EXPECT_EQ(w.selectedRows(), std::vector<std::size_t>{static_cast<std::size_t>(count - 4)});
    advance(0.3);
    EXPECT_EQ(w.selectedRows(), std::vector<std::size_t>{static_cast<std::size_t>(count - 2)});
    EXPECT_EQ(w.grid()->gridController().lastTargetedIndex(), static_cast<std::size_t>(count - 2));
    advance(0.3);
    EXPECT_EQ(w.selectedRows(), std::vector<std::size_t>{static_cast<std::size_t>(count - 2)});
    testing::saveShot(w.window(), "appScriptSelected");

    // The detail steps find no detail screen in this program's window: the
    // overview stays the only screen and the run goes on.
    for (double wait : {1.0, 2.5, 2.0, 2.0, 2.0})
        advance(wait);
    EXPECT_EQ(w.coordinator->router()->stack().size(), 1u);
    EXPECT_EQ(counters.back(), 21);
    // Step 23 scrolls back to the top; the run ends after it.
    advance(1);
    EXPECT_EQ(w.scrollTop(), 0);
    EXPECT_EQ(counters.back(), 23);
    EXPECT_EQ(counters.size(), 24u);
    EXPECT_EQ(clock->waitingCount(), 0u);
    EXPECT_EQ(w.log.count("Automate"), 23u);
}

TEST(AppScript, AnAnimatedScrollMovesTheGridOverItsDurationAndThenGoesOn)
{
    ScriptMotion motion(false);
    ScriptWorld w;
    ASSERT_TRUE(w.waitForGrid());
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.gridView().verticalScrollBar()->maximum() > 0; }));
    auto window = w.coordinator->scriptedWindow();
    const int bottom = w.gridView().verticalScrollBar()->maximum();

    bool done = false;
    int midway = -1;
    window->scroll(static_cast<std::int64_t>(w.shownFonts()), 0, 0.4, [&] { done = true; });
    EXPECT_FALSE(done) << "the scroll ends with its animation";
    ASSERT_TRUE(testing::processEventsUntil([&] {
        if (!done && w.scrollTop() > 0 && w.scrollTop() < bottom)
            midway = w.scrollTop();
        return done;
    }));
    EXPECT_GT(midway, 0) << "the grid passes the positions between";
    EXPECT_EQ(w.scrollTop(), bottom);
}

TEST(AppScript, DetailStepsActOnTheScreenOnTopAndGridStepsWaitForTheOverview)
{
    ScriptMotion motion(true);
    ScriptWorld w;
    ASSERT_TRUE(w.waitForGrid());
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.gridView().verticalScrollBar()->maximum() > 0; }));
    auto window = w.coordinator->scriptedWindow();
    // No detail screen yet: the tab step reports that nothing showed it.
    EXPECT_FALSE(window->showDetail(DetailTab::text));

    auto detail = std::make_shared<ScriptDetailScreen>();
    std::shared_ptr<Router> router = w.coordinator->router();
    bool pushed = false;
    router->push(detail, [&] { pushed = true; });
    ASSERT_TRUE(testing::processEventsUntil([&] { return pushed; }));
    EXPECT_FALSE(window->hasGrid());
    const std::vector<std::size_t> selectedBefore = w.selectedRows();

    using U = UIController;
    auto clock = std::make_shared<testing::ManualTimedQueue>();
    std::int64_t last = -1;
    U::run(std::make_shared<U>(window, clock),
           {U::Scroll{U::Index{static_cast<std::int64_t>(w.shownFonts())}, 0, 4}, U::Select{U::Index{1}},
            U::ShowDetail{DetailTab::characters}, U::ShowDetail{DetailTab::text}, U::Back{}},
           [&](std::int64_t counter) { last = counter; });
    // Nothing waited: the grid steps did nothing under the detail screen.
    EXPECT_EQ(last, 5);
    EXPECT_EQ(w.scrollTop(), 0);
    EXPECT_EQ(w.selectedRows(), selectedBefore);
    EXPECT_EQ(detail->shown, (std::vector<DetailTab>{DetailTab::characters, DetailTab::text}));
    // Back pops the detail screen; the overview's grid is there again.
    EXPECT_EQ(router->stack().size(), 1u);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !detail->isVisible(); }));
    EXPECT_TRUE(window->hasGrid());
    // With one screen left, back changes nothing.
    window->back();
    EXPECT_EQ(router->stack().size(), 1u);
}

TEST(AppScript, TheDebugMenuIsThereOnlyInDebugModeAndStartsTheDemonstration)
{
    Preferences& prefs = Preferences::shared();
    ScriptWorld w;
    int plays = 0;
    w.factory->setDebugUIHandler([&] { ++plays; });
    DebugMenu* menu = w.factory->debugMenu();
    ASSERT_TRUE(menu);
    // The world's log capture turns debug mode on; here it starts off.
    prefs.set(false, Preferences::debug());
    ASSERT_TRUE(testing::processEventsUntil([&] { return !menu->menuAction()->isVisible(); }));
    EXPECT_FALSE(menu->menuAction()->isVisible());
    EXPECT_FALSE(menu->playScriptAction()->isEnabled());

    prefs.set(true, Preferences::debug());
    ASSERT_TRUE(testing::processEventsUntil([&] { return menu->menuAction()->isVisible(); }));
    ASSERT_TRUE(menu->playScriptAction()->isEnabled());
    menu->playScriptAction()->trigger();
    EXPECT_EQ(plays, 1);
    // The focus chain goes to the log, from the focused widget to its window.
    ASSERT_TRUE(menu->logFocusChainAction()->isEnabled());
    EXPECT_TRUE(menu->menuAction()->menu()->actions().contains(menu->logFocusChainAction()));
    const std::size_t before = w.log.count("Responder Chain");
    menu->logFocusChainAction()->trigger();
    EXPECT_GE(w.log.count("Responder Chain"), before + 2);

    prefs.set(false, Preferences::debug());
    ASSERT_TRUE(testing::processEventsUntil([&] { return !menu->menuAction()->isVisible(); }));
    menu->playScriptAction()->trigger();
    EXPECT_EQ(plays, 1);
    prefs.set(true, Preferences::debug());
}

} // namespace glyphora
