// The toolbar's search field in the program's main window: it sits in the
// toolbar, its suggestions hang under it inside the main window, and typing
// filters the overview's grid through the search model.

#include "AppQtTestSupport.h"
#include "LogFileCapture.h"
#include "app/AppCoordinator.h"
#include "app/qt/DesktopCoordinatorFactory.h"
#include "app/qt/ToolbarSearch.h"
#include "lists/qt/SearchController.h"
#include "qt/SaveShot.h"
#include "qt/TemporaryLibrary.h"
#include "ui/qt/GridView.h"
#include "window/qt/MainWindow.h"
#include "window/qt/OverviewGridController.h"
#include "window/qt/ToolsBar.h"

#include <gtest/gtest.h>

#include <QTest>

namespace glyphora {
namespace {

struct ToolbarSearchWorld {
    testing::LogCapture log;
    testing::TemporaryLibrary library;
    std::shared_ptr<DesktopCoordinatorFactory> factory = std::make_shared<DesktopCoordinatorFactory>();
    std::shared_ptr<AppCoordinator> coordinator;

    ToolbarSearchWorld()
    {
        Preferences& prefs = Preferences::shared();
        prefs.set(false, Preferences::collapseFamilies());
        prefs.set(false, Preferences::hideMissingGlyphs());
        Overview::save(Overview::Display::grid, prefs);
        AppCoordinator::Environment environment;
        environment.factory = factory;
        const std::filesystem::path file = library.configuration().file;
        environment.openStore = [file] { return PersistentStore(std::nullopt, file).create(); };
        coordinator = AppCoordinator::make(std::move(environment));
        coordinator->start();
        coordinator->showMainWindow();
        window().resize(900, 600);
    }
    ~ToolbarSearchWorld()
    {
        testing::processEventsUntil([&] { return log.count("Synchronizing done") > 0; });
        window().close();
        coordinator.reset();
    }

    MainWindow& window() const { return *factory->mainWindow()->widget(); }
    SearchController& search() const { return factory->toolbarSearch()->controller(); }
    GridView& grid() const
    {
        auto* controller =
            dynamic_cast<OverviewGridController*>(coordinator->overviewCoordinator()->overview->controller().get());
        return controller->gridController().gridView();
    }
};

} // namespace

TEST(AppToolbarSearch, TheToolbarFieldSuggestsUnderItselfAndFiltersTheOverview)
{
    ToolbarSearchWorld w;
    const auto faces = static_cast<std::int64_t>(w.library.fonts().size());
    ASSERT_TRUE(w.factory->toolbarSearch());
    // The start-up synchronisation may bring the system's fonts along.
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.log.count("Synchronizing done") > 0; }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.grid().cellCount() >= faces; }));

    TokenSearchField& field = w.search().searchField();
    ToolsBar& tools = w.factory->mainWindow()->tools();
    EXPECT_EQ(field.parentWidget(), &tools);
    EXPECT_TRUE(field.isVisible());
    EXPECT_FALSE(field.isFiltering());
    // Nothing of the window lies over it.
    const QPoint centre = field.mapTo(&w.window(), field.rect().center());
    EXPECT_TRUE(field.isAncestorOf(w.window().childAt(centre)));

    // Editing opens the suggestions: an overlay of the main window, its
    // right edge at the field's, 2 below the field.
    w.window().activateWindow();
    field.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w.search().suggestionsShown());
    SuggestionsWindowController& panel = w.search().suggestionsController();
    EXPECT_EQ(panel.parentWidget(), &w.window());
    const QRect fieldFrame(field.mapTo(&w.window(), QPoint(0, 0)), field.size());
    EXPECT_EQ(panel.pos(), QPoint(fieldFrame.right() + 1 - 210, fieldFrame.bottom() + 1 + 2));

    // Typing filters the grid, once the typing pause has passed.
    QTest::keyClicks(&field, "Glyphora Test CFF");
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.grid().cellCount() == 1; }))
        << "cells " << w.grid().cellCount();
    EXPECT_TRUE(field.isFiltering());
    QTest::keyClicks(&field, " #");
    QApplication::processEvents();
    EXPECT_FALSE(panel.suggestionsController().suggestions().empty());
    testing::saveShot(w.window(), "appToolbarSearch");

    // The clear button brings every font back.
    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.grid().cellCount() >= faces; }));
    EXPECT_TRUE(w.coordinator->overviewCoordinator()->overview->filters().empty());
    EXPECT_FALSE(field.isFiltering());
}

} // namespace glyphora
