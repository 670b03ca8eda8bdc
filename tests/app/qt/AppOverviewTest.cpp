// The program's main window over a library: the font overview is the root
// screen of its navigation stack, shows every font in the stored display,
// swaps its grid and list in place and hands the toolbar its content; an
// empty library shows the empty-library message; the View menu acts on it
// and the toolbar's search field filters it.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "FixedAppearanceSource.h"
#include "ImportFixtures.h"
#include "LogFileCapture.h"
#include "app/AppCoordinator.h"
#include "app/qt/DesktopCoordinatorFactory.h"
#include "app/qt/OverviewRoute.h"
#include "app/qt/ShellMainWindow.h"
#include "app/qt/ToolbarSearch.h"
#include "fileops/FontDelegate.h"
#include "search/qt/SearchController.h"
#include "sidebar/qt/TokenSearchField.h"
#include "ui/controls/qt/Switcher.h"
#include "search/qt/FilterBar.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedBookmark.h"
#include "sidebar/qt/SuggestionsController.h"
#include "sidebar/qt/SuggestionsWindowController.h"
#include "ui/base/qt/CastShadow.h"
#include "sidebar/qt/TokenSuggestion.h"
#include "preview/qt/PreviewGridCell.h"
#include "qt/SaveShot.h"
#include "qt/TemporaryLibrary.h"
#include "ui/theme/Theme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/frames/qt/FloatScroller.h"
#include "ui/grid/qt/GridView.h"
#include "ui/panels/qt/SizeSliderController.h"
#include "ui/frames/qt/SplitView.h"
#include "ui/frames/qt/SplitViewController.h"
#include "ui/base/qt/QtConversions.h"
#include "window/MainMenuLayout.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "window/qt/MainMenu.h"
#include "lists/qt/ContainerListModel.h"
#include "lists/qt/GridController.h"
#include "lists/qt/OutlineView.h"
#include "window/qt/MainViewController.h"
#include "window/qt/MainWindow.h"
#include "window/qt/OverviewGridController.h"
#include "window/qt/OverviewTableController.h"
#include "window/qt/CompareBar.h"
#include "window/qt/ToolsBar.h"

#include <QAbstractItemModelTester>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QToolTip>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace glyphora {
namespace {

// The program over a temporary library holding the given fixture fonts,
// started in the given display and shown.
struct AppOverviewWorld : AppLibraryWorld {
    explicit AppOverviewWorld(Overview::Display display,
                              const std::vector<std::string>& fonts = testing::TemporaryLibrary::defaultFonts(),
                              std::shared_ptr<ThemeManager> themes = nullptr)
        : AppLibraryWorld(fonts, std::move(themes), [display] {
              Preferences& prefs = Preferences::shared();
              prefs.set(false, Preferences::collapseFamilies());
              prefs.set(false, Preferences::hideMissingGlyphs());
              Overview::save(display, prefs);
          })
    {
    }

    const std::shared_ptr<OverviewCoordinator>& overview() const
    {
        return coordinator->overviewCoordinator()->overview;
    }
    OverviewRoute* route() const
    {
        const auto& stack = coordinator->router()->stack();
        return stack.empty() ? nullptr : dynamic_cast<OverviewRoute*>(stack.front().get());
    }
    OverviewGridController* grid() const
    {
        return dynamic_cast<OverviewGridController*>(overview()->controller().get());
    }
    OverviewTableController* list() const
    {
        return dynamic_cast<OverviewTableController*>(overview()->controller().get());
    }
    ToolsDelegate* toolsDelegate() const { return factory->mainWindow()->tools().tools().delegate(); }
};

// The titles of the visible grid cells that show a font and its sample.
std::multiset<std::string> appOverviewDrawnTitles(GridView& grid)
{
    std::multiset<std::string> titles;
    for (GridCell* cell : grid.visibleCells()) {
        auto* preview = dynamic_cast<PreviewGridCell*>(cell);
        if (preview && preview->fontItem() && preview->image() && preview->shownTitle())
            titles.insert(*preview->shownTitle());
    }
    return titles;
}

// Whether a drawn title could be read as `name`: its pieces in order, each
// ellipsis standing for at least one character.
bool appOverviewCouldReadAs(const QString& drawn, const QString& name)
{
    const QStringList pieces = drawn.split(QChar(0x2026));
    if (pieces.size() < 2)
        return drawn == name;
    if (!name.startsWith(pieces.front()) || !name.endsWith(pieces.back()))
        return false;
    qsizetype position = pieces.front().size();
    const qsizetype last = name.size() - pieces.back().size();
    for (qsizetype k = 1; k + 1 < pieces.size(); ++k) {
        const qsizetype found = name.indexOf(pieces[k], position + 1);
        if (found < 0 || found + pieces[k].size() > last)
            return false;
        position = found + pieces[k].size();
    }
    return last - position >= 1;
}

} // namespace

TEST(AppOverview, TheMainWindowShowsEveryFaceTitledInTheGridAndSwapsToTheListInPlace)
{
    AppOverviewWorld w(Overview::Display::grid);
    const std::size_t faces = w.library.fonts().size();
    ASSERT_GE(faces, 5u);
    ASSERT_TRUE(w.overview());
    ASSERT_EQ(w.coordinator->router()->stack().size(), 1u);
    OverviewRoute* route = w.route();
    ASSERT_TRUE(route);
    ASSERT_TRUE(w.grid());
    EXPECT_EQ(w.overview()->source().tags, std::vector<Tag>{Tag::all()});

    w.window().resize(880, 750);
    GridView& grid = w.grid()->gridController().gridView();
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return grid.cellCount() == static_cast<std::int64_t>(faces) && appOverviewDrawnTitles(grid).size() == faces;
    })) << "cells " << grid.cellCount() << " of " << faces;
    // The grid lies in the program's window, inside the root route.
    EXPECT_EQ(grid.window(), &w.window());
    EXPECT_TRUE(route->isAncestorOf(&grid));
    EXPECT_TRUE(grid.isVisible());
    for (const std::string& title : appOverviewDrawnTitles(grid))
        EXPECT_FALSE(title.empty());
    // The toolbar acts on the grid; the title strip shows the overview's title.
    EXPECT_EQ(w.toolsDelegate(), static_cast<ToolsDelegate*>(w.grid()));
    EXPECT_EQ(w.factory->mainWindow()->mainView().windowTitle(), w.overview()->title());
    testing::saveShot(w.window(), "appOverviewGrid");

    // The list takes the grid's place in the same root route.
    Overview::save(Overview::Display::list, Preferences::shared());
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.list() != nullptr; }));
    EXPECT_EQ(w.route(), route);
    EXPECT_EQ(w.coordinator->router()->stack().size(), 1u);
    EXPECT_TRUE(route->isAncestorOf(&w.list()->view()));
    EXPECT_TRUE(w.list()->view().isVisible());
    EXPECT_EQ(w.toolsDelegate(), static_cast<ToolsDelegate*>(w.list()));
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.list()->tableModel().rowCount() > 0; }));
    testing::saveShot(w.window(), "appOverviewList");
}

// The toolbar's view button swaps the overview on screen: the grid (or the
// column layout) becomes the list, and the list goes back to the layout the
// grid had. The toolbar follows each new screen.
TEST(AppOverview, TheViewButtonSwitchesBetweenGridAndList)
{
    AppOverviewWorld w(Overview::Display::column);
    w.window().resize(880, 750);
    ASSERT_TRUE(w.grid());
    ColorButton* button = w.factory->mainWindow()->tools().viewButton();
    ASSERT_TRUE(button);

    struct Step {
        const char* name;
        bool list;
        Overview::Display stored;
    };
    const Step steps[] = {
        {"column to list", true, Overview::Display::list},
        {"list back to column", false, Overview::Display::column},
        {"column to list again", true, Overview::Display::list},
    };
    for (const Step& step : steps) {
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(testing::processEventsUntil([&] { return (w.list() != nullptr) == step.list; })) << step.name;
        EXPECT_EQ(Overview::display(Preferences::shared()), step.stored) << step.name;
        const ToolsDelegate* shown = step.list ? static_cast<ToolsDelegate*>(w.list())
                                               : static_cast<ToolsDelegate*>(w.grid());
        EXPECT_EQ(w.toolsDelegate(), shown) << step.name;
        EXPECT_EQ(w.coordinator->router()->stack().size(), 1u) << step.name;
    }
    // From the list with the plain grid stored behind it, the button goes back to the grid.
    Preferences::shared().set(false, Preferences::showList());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.grid() != nullptr; }));
    EXPECT_EQ(Overview::display(Preferences::shared()), Overview::Display::grid);
    EXPECT_EQ(w.grid()->gridController().gridView().gridLayout(), GridLayoutMode::fill);
}

// The grid and the list scroll with the overview's own scroller, whose track
// the user may hide, remembered under one name for both.
TEST(AppOverview, TheGridAndTheListScrollWithTheOverviewsScroller)
{
    AppOverviewWorld w(Overview::Display::grid);
    ASSERT_TRUE(w.grid());
    auto* gridBar = qobject_cast<FloatScroller*>(w.grid()->gridController().gridView().verticalScrollBar());
    ASSERT_TRUE(gridBar);
    EXPECT_EQ(gridBar->preferenceKey(), std::optional<std::string>("overview"));
    EXPECT_FALSE(gridBar->floatLegacy());
    QTest::mouseClick(w.factory->mainWindow()->tools().viewButton(), Qt::LeftButton);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.list() != nullptr; }));
    auto* listBar =
        qobject_cast<FloatScroller*>(w.list()->tableDelegate().outlineView()->verticalScrollBar());
    ASSERT_TRUE(listBar);
    EXPECT_EQ(listBar->preferenceKey(), std::optional<std::string>("overview"));
}

// A change of the interface theme reaches the overview on screen while the
// program runs: the grid paints the new grid background, and the previews
// are drawn in the new display theme.
TEST(AppOverview, AThemeChangeRecoloursTheGridAndItsPreviews)
{
    Preferences& prefs = Preferences::shared();
    prefs.set(std::string("day"), Preferences::displayTheme());
    auto themes = ThemeManager::make(prefs, std::make_shared<testing::FixedAppearanceSource>());
    AppOverviewWorld w(Overview::Display::grid, testing::TemporaryLibrary::defaultFonts(), themes);
    w.window().resize(880, 750);
    ASSERT_TRUE(w.grid());
    GridView& grid = w.grid()->gridController().gridView();
    ASSERT_TRUE(testing::processEventsUntil([&] { return grid.cellCount() > 0; }));
    const QColor dayBackground = grid.backgroundColor();
    EXPECT_EQ(dayBackground, toQColor(Theme::currentContent().GridBackground));

    themes->set(ThemeManager::ThemeSetting::persistent(DisplayTheme::Style::night));
    ASSERT_TRUE(Theme::current().isDark);
    EXPECT_NE(grid.backgroundColor(), dayBackground);
    EXPECT_EQ(grid.backgroundColor(), toQColor(Theme::currentContent().GridBackground));
    EXPECT_EQ(w.grid()->displayConfig().theme.style, DisplayTheme::Style::night);
    testing::saveShot(w.window(), "appOverviewNight");

    // The list built after the change draws in the night theme from the start.
    QTest::mouseClick(w.factory->mainWindow()->tools().viewButton(), Qt::LeftButton);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.list() != nullptr; }));
    EXPECT_EQ(w.list()->displayConfig().theme.style, DisplayTheme::Style::night);
    themes->set(ThemeManager::ThemeSetting::persistent(DisplayTheme::Style::day));
    EXPECT_EQ(w.list()->displayConfig().theme.style, DisplayTheme::Style::day);
}

TEST(AppOverview, AnEmptyLibraryShowsTheEmptyMessage)
{
    AppOverviewWorld w(Overview::Display::grid, {});
    ASSERT_TRUE(w.route());
    auto emptyMessageShown = [&] {
        const auto labels = w.route()->findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
            return label->isVisible() && label->text() == QStringLiteral("No Fonts");
        });
    };
    EXPECT_TRUE(testing::processEventsUntil(emptyMessageShown));
    testing::saveShot(w.window(), "appOverviewEmpty");
}

TEST(AppOverview, AnEmptySourceKeepsItsMessageAcrossTheContentWhenTheSidebarHides)
{
    // Hiding the sidebar over an empty source gives the room to the
    // message as to a list: no strip of the window stays blank, and the
    // message sits in the middle of the window.
    AppOverviewWorld w(Overview::Display::grid, {});
    ASSERT_TRUE(w.route());
    QLabel* message = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QLabel* label : w.route()->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == QStringLiteral("No Fonts"))
                message = label;
        return message != nullptr;
    }));
    QWidget& window = w.window();
    const auto frameOf = [&](const QWidget& widget) { return QRect(widget.mapTo(&window, QPoint()), widget.size()); };
    SplitView& split = w.factory->mainWindow()->splitViewController().view();
    const int windowWidth = window.width();
    split.toggleSidebar();
    ASSERT_TRUE(testing::processEventsUntil([&] { return split.paneWidth() == 0 && frameOf(*w.route()).left() <= 1; }));
    QApplication::processEvents();
    EXPECT_EQ(window.width(), windowWidth);
    const QRect route = frameOf(*w.route());
    EXPECT_GE(route.right(), window.width() - 2);
    // The message's panel covers the route, and its title is centred in it.
    const QRect panel = frameOf(*message->parentWidget());
    EXPECT_LE(panel.left(), route.left());
    EXPECT_GE(panel.right(), route.right());
    EXPECT_NEAR(frameOf(*message).center().x(), route.center().x(), 2);
    testing::saveShot(window, "appOverviewEmptySidebarHidden");
    split.toggleSidebar();
    ASSERT_TRUE(testing::processEventsUntil([&] { return split.paneWidth() > 0; }));
}

TEST(AppOverview, TheViewMenuActsOnTheOverview)
{
    AppOverviewWorld w(Overview::Display::grid);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.grid() != nullptr; }));
    QMenu* view = w.factory->mainWindow()->menu().menuWithTag(MenuTags::viewMenu);
    ASSERT_TRUE(view);
    emit view->aboutToShow();
    const QList<QAction*> items = view->actions();
    ASSERT_GE(items.size(), 6);
    // The titles as they read, without the marks of their access keys.
    EXPECT_EQ(items[0]->text().remove(QLatin1Char('&')), QStringLiteral("as Grid"));
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_EQ(items[4]->text().remove(QLatin1Char('&')), QStringLiteral("Group by Family"));
    EXPECT_FALSE(items[4]->isChecked());
    EXPECT_TRUE(items[2]->isEnabled());
    items[2]->trigger(); // as List
    emit view->aboutToHide();
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.list() != nullptr; }));
    EXPECT_EQ(w.toolsDelegate(), static_cast<ToolsDelegate*>(w.list()));
    EXPECT_EQ(w.coordinator->router()->stack().size(), 1u);
    emit view->aboutToShow();
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());
    emit view->aboutToHide();
}

TEST(AppOverview, TheToolbarSearchFieldSuggestsUnderItselfAndFiltersTheOverview)
{
    AppOverviewWorld w(Overview::Display::grid);
    w.window().resize(900, 600);
    // The grid as it is now: the overview may make a new one for a new load.
    auto cells = [&w]() -> std::int64_t { return w.grid() ? w.grid()->gridController().gridView().cellCount() : -1; };
    const auto faces = static_cast<std::int64_t>(w.library.fonts().size());
    ASSERT_TRUE(w.factory->toolbarSearch());
    // The start-up synchronisation may bring the system's fonts along.
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.log.count("Synchronizing done") > 0; }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return cells() >= faces; }));

    TokenSearchField& field = w.factory->toolbarSearch()->controller().searchField();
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
    ASSERT_TRUE(w.factory->toolbarSearch()->controller().suggestionsShown());
    SuggestionsWindowController& panel = w.factory->toolbarSearch()->controller().suggestionsController();
    EXPECT_EQ(panel.parentWidget(), &w.window());
    const QRect fieldFrame(field.mapTo(&w.window(), QPoint(0, 0)), field.size());
    EXPECT_EQ(panel.pos(), QPoint(fieldFrame.right() + 1 - 210, fieldFrame.bottom() + 1 + 2));
    // It casts its shadow on the window under it.
    CastShadow* shadow = panel.shadow();
    ASSERT_TRUE(shadow);
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(shadow->parentWidget(), &w.window());
    EXPECT_EQ(shadow->geometry(), panel.geometry().adjusted(-shadow->reach(), -shadow->reach(), shadow->reach(),
                                                            shadow->reach()));
    ASSERT_TRUE(testing::processEventsUntil([&] { return shadow->blurCount() > 0; }));
    const int blurs = shadow->blurCount();

    // Typing filters the grid, once the typing pause has passed.
    QTest::keyClicks(&field, "Glyphora Test CFF");
    ASSERT_TRUE(testing::processEventsUntil([&] { return cells() == 1; }))
        << "cells " << cells();
    EXPECT_TRUE(field.isFiltering());
    // The keys and the grid's new cells repainted what lies under the
    // shadow; the shadow was painted as it was made.
    w.window().repaint();
    EXPECT_EQ(shadow->blurCount(), blurs);
    QTest::keyClicks(&field, " #");
    QApplication::processEvents();
    EXPECT_FALSE(panel.suggestionsController().suggestions().empty());
    testing::saveShot(w.window(), "appToolbarSearch");

    // The clear button brings every font back.
    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    ASSERT_TRUE(testing::processEventsUntil([&] { return cells() >= faces; }));
    EXPECT_TRUE(w.coordinator->overviewCoordinator()->overview->filters().empty());
    EXPECT_FALSE(field.isFiltering());
}

// The search field and the list agree when the source changes under the
// field: the new source is shown filtered by what the field holds, until the
// field is cleared.
TEST(AppOverview, ANewSourceIsFilteredByTheSearchFieldsText)
{
    AppOverviewWorld w(Overview::Display::grid);
    w.window().resize(900, 600);
    auto cells = [&w]() -> std::int64_t { return w.grid() ? w.grid()->gridController().gridView().cellCount() : -1; };
    const auto faces = static_cast<std::int64_t>(w.library.fonts().size());
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.log.count("Synchronizing done") > 0; }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return cells() >= faces; }));

    TokenSearchField& field = w.factory->toolbarSearch()->controller().searchField();
    w.window().activateWindow();
    field.setFocus();
    QTest::keyClicks(&field, "Glyphora Test CFF");
    ASSERT_TRUE(testing::processEventsUntil([&] { return cells() == 1; })) << "cells " << cells();

    // The fixture's fonts are manual imports: the new source holds the match.
    struct Step {
        const char* name;
        Tag source;
    };
    for (const Step& step : {Step{"manual imports", Tag::manual()}, Step{"every font", Tag::all()}}) {
        w.coordinator->sidebarCoordinator()->select({step.source});
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == std::vector<Tag>{step.source}; }))
            << step.name;
        EXPECT_FALSE(w.overview()->source().filters.empty()) << step.name;
        EXPECT_TRUE(testing::processEventsUntil([&] { return cells() == 1; })) << step.name << ": cells " << cells();
        EXPECT_TRUE(field.isFiltering()) << step.name;
        EXPECT_FALSE(field.toPlainText().isEmpty()) << step.name;
    }

    // Cleared, the field and the list show every font again.
    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(testing::processEventsUntil([&] { return cells() >= faces; }));
    EXPECT_TRUE(w.overview()->source().filters.empty());
}

// A list that the search leaves empty says why, in the grid and in the list:
// the search's words and the source's fonts it hides; over a source without
// fonts, that the search is still on. A filter of the filter bar shows in the
// idle field and in the message.
TEST(AppOverview, AnEmptyListNamesTheSearchThatEmptiedIt)
{
    for (const Overview::Display display : {Overview::Display::grid, Overview::Display::list}) {
        SCOPED_TRACE(display == Overview::Display::grid ? "grid" : "list");
        AppOverviewWorld w(display);
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.log.count("Synchronizing done") > 0; }));
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.row(Tag::active()) >= 0; }));
        const std::size_t faces = w.library.fonts().size();
        auto shows = [&](const QString& text) {
            const QStringList texts = w.shownTexts();
            return std::any_of(texts.begin(), texts.end(), [&](const QString& shown) { return shown.contains(text); });
        };
        auto showsAll = [&](std::initializer_list<QString> texts) {
            return std::all_of(texts.begin(), texts.end(), shows);
        };

        TokenSearchField& field = w.factory->toolbarSearch()->controller().searchField();
        w.window().activateWindow();
        field.setFocus();
        QTest::keyClicks(&field, "zzzz");
        EXPECT_TRUE(testing::processEventsUntil([&] {
            return showsAll({QStringLiteral("No Fonts Match the Search"), QStringLiteral("\u201czzzz\u201d"),
                             QStringLiteral("None of the %1 fonts in \u201cAll\u201d").arg(faces)});
        })) << w.shownTexts().join(QLatin1Char('|')).toStdString();
        testing::saveShot(w.window(), "appOverviewSearchEmpty");

        // The search stays on over a source without fonts.
        w.click(Tag::active());
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == std::vector<Tag>{Tag::active()}; }));
        EXPECT_TRUE(testing::processEventsUntil([&] {
            return showsAll({QStringLiteral("No Fonts"), QStringLiteral("\u201cActivated\u201d has no fonts"),
                             QStringLiteral("\u201czzzz\u201d")});
        })) << w.shownTexts().join(QLatin1Char('|')).toStdString();
        w.click(Tag::all());
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == std::vector<Tag>{Tag::all()}; }));

        // The words gone, a filter of the bar that no font passes.
        QTest::mouseClick(field.clearButton(), Qt::LeftButton);
        field.setFocus();
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.factory->toolbarSearch()->controller().suggestionsShown(); }));
        Switcher& weights = w.factory->toolbarSearch()->controller().filterBar().group(FilterState::Group::weight);
        ColorButton* black = weights.buttons().back();
        QTest::mouseClick(black, Qt::LeftButton, Qt::NoModifier, black->rect().center());
        field.clearFocus();
        w.outline().setFocus();
        EXPECT_TRUE(testing::processEventsUntil([&] { return field.placeholderText() == QStringLiteral("Filtered: Black"); }))
            << field.placeholderText().toStdString();
        EXPECT_TRUE(field.toolTip().contains(QStringLiteral("Black"))) << field.toolTip().toStdString();
        EXPECT_TRUE(testing::processEventsUntil([&] {
            return showsAll({QStringLiteral("No Fonts Match the Search"), QStringLiteral("matches Black")});
        })) << w.shownTexts().join(QLatin1Char('|')).toStdString();
        testing::saveShot(w.window(), "appOverviewFilterEmpty");
        // Turned off, the field reads "Search" again.
        field.setFocus();
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.factory->toolbarSearch()->controller().suggestionsShown(); }));
        QTest::mouseClick(black, Qt::LeftButton, Qt::NoModifier, black->rect().center());
        field.clearFocus();
        w.outline().setFocus();
        EXPECT_TRUE(testing::processEventsUntil([&] { return field.placeholderText() == QStringLiteral("Search"); }));
    }
}

// The share of a picture's pixels that are strongly coloured (not grey).
double appOverviewColouredShare(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    std::int64_t coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int high = std::max({pixel.red(), pixel.green(), pixel.blue()});
            const int low = std::min({pixel.red(), pixel.green(), pixel.blue()});
            if (pixel.alpha() > 128 && high - low > 150)
                ++coloured;
        }
    return image.isNull() ? 0 : double(coloured) / (double(image.width()) * image.height());
}

// Colour bitmap faces without outlines (CBDT) and colour layer faces (COLR)
// preview in their own colours in the overview's grid, at a small and a
// large size.
TEST(AppOverview, ColourFacesPreviewInColour)
{
    // (An sbix face with outlines draws its strikes at their own sizes only.)
    const std::vector<std::string> fonts{"GlyphoraTestCBDT-Regular.ttf", "GlyphoraTestColor-Regular.ttf"};
    for (std::int64_t size : {24, 96}) {
        SCOPED_TRACE(size);
        Preferences::shared().set(size, Preferences::previewSize());
        AppOverviewWorld w(Overview::Display::grid, fonts);
        w.window().resize(900, 650);
        auto rendered = [&] {
            if (!w.grid())
                return std::vector<PreviewGridCell*>{};
            std::vector<PreviewGridCell*> cells;
            for (GridCell* cell : w.grid()->gridController().gridView().visibleCells()) {
                auto* preview = dynamic_cast<PreviewGridCell*>(cell);
                if (preview && preview->fontItem() && preview->image() &&
                    preview->displayConfig().pointSize == double(size))
                    cells.push_back(preview);
            }
            return cells;
        };
        ASSERT_TRUE(testing::processEventsUntil([&] { return rendered().size() == fonts.size(); }, 10000));
        for (PreviewGridCell* cell : rendered())
            EXPECT_GT(appOverviewColouredShare(cell->image()->image), 0.005) << cell->fontItem()->cached().postScriptName;
        QTest::qWait(800); // the cells fade in
        testing::saveShot(w.window(), QStringLiteral("appOverviewColourFaces-%1").arg(size));
    }
}

// A name too long for its cell is cut in the middle and keeps its end, and
// hovering it shows the whole name; a name that fits is drawn whole with no
// tool tip.
TEST(AppOverview, CutCellNamesReadAsTheirFontsAndShowATip)
{
    Preferences::shared().set(std::int64_t{8}, Preferences::previewSize());
    AppOverviewWorld w(Overview::Display::grid);
    w.window().resize(900, 650);
    auto titled = [&] {
        std::vector<PreviewGridCell*> cells;
        if (w.grid())
            for (GridCell* cell : w.grid()->gridController().gridView().visibleCells())
                if (auto* preview = dynamic_cast<PreviewGridCell*>(cell); preview && preview->shownTitle())
                    cells.push_back(preview);
        return cells;
    };
    ASSERT_TRUE(testing::processEventsUntil([&] { return titled().size() == w.library.fonts().size(); }, 10000));
    int cut = 0;
    for (PreviewGridCell* cell : titled()) {
        const QString whole = toQString(*cell->shownTitle());
        const QString drawn = cell->drawnTitle();
        if (drawn == whole) {
            EXPECT_FALSE(cell->isTitleElided());
            continue;
        }
        ++cut;
        EXPECT_TRUE(cell->isTitleElided());
        EXPECT_GE(drawn.indexOf(QChar(0x2026)), 0) << drawn.toStdString();
        // It reads as its own name (cells this narrow may not tell every
        // name apart; the default size does, in the test below).
        EXPECT_TRUE(appOverviewCouldReadAs(drawn, whole)) << drawn.toStdString();
        EXPECT_LE(QFontMetricsF(cell->font()).horizontalAdvance(drawn), cell->titleRect().width() + 40);
        const QPoint at = cell->titleRect().center().toPoint();
        QHelpEvent help(QEvent::ToolTip, at, cell->mapToGlobal(at));
        QApplication::sendEvent(cell, &help);
        EXPECT_EQ(QToolTip::text(), whole);
        QToolTip::hideText();
    }
    EXPECT_GT(cut, 0);
    testing::saveShot(w.window(), "appOverviewCutNames");
}

// Families of a series whose names differ only in the middle ("... Sans
// R09" and "... Sans Mono R09"), grouped in the grid at the default size:
// their cells' names read differently, each as its own family only.
TEST(AppOverview, GridNamesTellFamiliesThatDifferInTheMiddleApart)
{
    std::vector<std::string> fonts = testing::TemporaryLibrary::defaultFonts();
    for (const char* file : {"GlyphoraTestSansR09-Regular.ttf", "GlyphoraTestSansR09-Bold.ttf",
                             "GlyphoraTestSansMonoR09-Regular.ttf", "GlyphoraTestSansMonoR09-Bold.ttf"})
        fonts.push_back(file);
    AppLibraryWorld w(fonts, nullptr, [] {
        Preferences& prefs = Preferences::shared();
        prefs.set(true, Preferences::collapseFamilies());
        prefs.set(false, Preferences::hideMissingGlyphs());
        prefs.set(std::int64_t{44}, Preferences::previewSize());
        Overview::save(Overview::Display::grid, prefs);
    });
    auto grid = [&] { return dynamic_cast<OverviewGridController*>(w.coordinator->overviewCoordinator()->overview->controller().get()); };
    const QString sans = QStringLiteral("Glyphora Test Sans R09");
    const QString mono = QStringLiteral("Glyphora Test Sans Mono R09");
    auto cellOf = [&](const QString& family) -> PreviewGridCell* {
        if (!grid())
            return nullptr;
        for (GridCell* cell : grid()->gridController().gridView().visibleCells())
            if (auto* preview = dynamic_cast<PreviewGridCell*>(cell);
                preview && preview->shownTitle() && toQString(*preview->shownTitle()) == family)
                return preview;
        return nullptr;
    };
    ASSERT_TRUE(testing::processEventsUntil([&] { return cellOf(sans) && cellOf(mono); }, 10000));
    // A family's cell counts its two faces, and its name is cut.
    for (PreviewGridCell* cell : {cellOf(sans), cellOf(mono)}) {
        EXPECT_EQ(cell->familyCount(), 2);
        EXPECT_TRUE(cell->isTitleElided()) << cell->drawnTitle().toStdString();
    }
    ASSERT_TRUE(testing::processEventsUntil([&] { return cellOf(sans)->drawnTitle() != cellOf(mono)->drawnTitle(); },
                                            3000))
        << cellOf(sans)->drawnTitle().toStdString();
    EXPECT_TRUE(appOverviewCouldReadAs(cellOf(sans)->drawnTitle(), sans));
    EXPECT_FALSE(appOverviewCouldReadAs(cellOf(sans)->drawnTitle(), mono)) << cellOf(sans)->drawnTitle().toStdString();
    EXPECT_TRUE(appOverviewCouldReadAs(cellOf(mono)->drawnTitle(), mono));
    EXPECT_FALSE(appOverviewCouldReadAs(cellOf(mono)->drawnTitle(), sans)) << cellOf(mono)->drawnTitle().toStdString();
    testing::saveShot(w.window(), "appOverviewSeriesNames");
}

// Dragging the toolbar's size slider: once the slider rests, every preview
// is drawn anew at the new size, not left as a scaled picture.
TEST(AppOverview, PreviewsRenderAtTheSizeTheSliderRestsAt)
{
    Preferences::shared().set(std::int64_t{24}, Preferences::previewSize());
    AppOverviewWorld w(Overview::Display::grid);
    w.window().resize(900, 650);
    auto cells = [&] {
        std::vector<PreviewGridCell*> shown;
        if (w.grid())
            for (GridCell* cell : w.grid()->gridController().gridView().visibleCells())
                if (auto* preview = dynamic_cast<PreviewGridCell*>(cell); preview && preview->fontItem())
                    shown.push_back(preview);
        return shown;
    };
    // Every preview of the size shows its picture exactly as drawn, not scaled.
    auto drawnAt = [&](double size) {
        const auto shown = cells();
        return !shown.empty() && std::all_of(shown.begin(), shown.end(), [size](PreviewGridCell* cell) {
            const auto transform = cell->layerTransform();
            return cell->image() && cell->displayConfig().pointSize == size && transform && !transform->dirty;
        });
    };
    ASSERT_TRUE(testing::processEventsUntil([&] { return drawnAt(24); }, 10000));
    SizeSliderController* sliders = w.factory->mainWindow()->tools().sliderController();
    ASSERT_TRUE(sliders);
    QSlider* slider = sliders->sizeSlider();
    slider->setSliderDown(true);
    for (int step = 1; step <= 8; ++step) {
        slider->setSliderPosition(slider->value() + (slider->maximum() - slider->value()) / 6);
        QApplication::processEvents();
    }
    slider->setSliderDown(false);
    const double rested = sliders->sizeMagnifier().value();
    ASSERT_GT(rested, 24);
    EXPECT_TRUE(testing::processEventsUntil([&] { return drawnAt(rested); }, 10000)) << rested;
    testing::saveShot(w.window(), "appOverviewSizeRested");
}

// The suggestions follow the typed tag word and a click on one adds its
// token; while editing the placeholder tells of tag words; Escape, a right
// click and a scroll elsewhere close the panel.
TEST(AppOverview, SearchSuggestionsFollowTheTypedWordAndClose)
{
    AppOverviewWorld w(Overview::Display::grid);
    w.window().resize(900, 600);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.log.count("Synchronizing done") > 0; }));
    SearchController& search = w.factory->toolbarSearch()->controller();
    TokenSearchField& field = search.searchField();
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Search"));
    w.window().activateWindow();
    field.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(search.suggestionsShown());
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Type # to filter tags"));
    SuggestionsController& list = search.suggestionsController().suggestionsController();
    auto shownTexts = [&] {
        std::vector<std::string> texts;
        for (TokenSuggestion* token : list.suggestions())
            texts.push_back(token->text().toStdString());
        return texts;
    };
    // No tag word: the defaults, by their titles.
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"#User", "#Activated", "#Deactivated", "#Untagged"}));

    // A tag word: the tags that match it, best first.
    QTest::keyClicks(&field, "#seri");
    QApplication::processEvents();
    ASSERT_FALSE(list.suggestions().empty());
    EXPECT_EQ(shownTexts().front(), "#serif");
    auto* first = dynamic_cast<TagSuggestion*>(list.suggestions().front());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->attachedObject().id(), Tag::style(FontTrait::Style::serif).id());
    // A click on it turns the word into its token, and the panel stays.
    ASSERT_TRUE(first->view());
    QTest::mouseClick(first->view(), Qt::LeftButton, Qt::NoModifier, first->view()->rect().center());
    QApplication::processEvents();
    const auto content = field.content();
    ASSERT_EQ(content.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<Tag>(content.front()));
    EXPECT_EQ(std::get<Tag>(content.front()).id(), Tag::style(FontTrait::Style::serif).id());
    EXPECT_TRUE(search.suggestionsShown());

    // A scroll elsewhere closes the panel and keeps editing.
    GridView& grid = w.grid()->gridController().gridView();
    const QPoint inside = grid.viewport()->rect().center();
    QWheelEvent wheel(inside, grid.viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &wheel);
    EXPECT_FALSE(search.suggestionsShown());
    EXPECT_TRUE(field.hasFocus());
    // Typing opens it again; a right click elsewhere closes it.
    QTest::keyClicks(&field, " ");
    QApplication::processEvents();
    ASSERT_TRUE(search.suggestionsShown());
    QTest::mousePress(&w.outline(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(&w.outline(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_FALSE(search.suggestionsShown());

    // Escape empties the field and closes the panel.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    field.setFocus();
    QApplication::processEvents();
    QTest::keyClicks(&field, "x");
    QApplication::processEvents();
    ASSERT_TRUE(search.suggestionsShown());
    QTest::keyClick(&field, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(field.content().empty());
    EXPECT_FALSE(search.suggestionsShown());
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Search"));
}

} // namespace glyphora

namespace glyphora {
namespace {

QAction* appOverviewMenuAction(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

// The grid's row model under the model tester, which aborts the test on the
// first broken promise, while the library changes under it: copies linked
// in come as rows, a renamed face changes its row, the copies removed go,
// and another source and families collapsed put other containers under the
// same model. After each change the model's rows are the container's.
TEST(AppOverview, TheGridsRowModelKeepsItsPromisesWhileTheLibraryChanges)
{
    AppOverviewWorld w(Overview::Display::grid);
    // The world's preference for collapsed families outlives the test.
    struct Expanded {
        ~Expanded() { Preferences::shared().set(false, Preferences::collapseFamilies()); }
    } expanded;
    const std::size_t faces = w.library.fonts().size();
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return w.grid() && w.grid()->gridController().rows().rowCount() == static_cast<int>(faces);
    }));
    ContainerListModel& rows = w.grid()->gridController().rows();
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto agrees = [&] {
        const auto& container = rows.container();
        if (!container || rows.rowCount() != static_cast<int>(container->count()))
            return false;
        for (int row = 0; row < rows.rowCount(); ++row)
            if (rows.index(row, 0).data().toString().toStdString() != container->managed(row).id)
                return false;
        return true;
    };
    ASSERT_TRUE(agrees());

    const auto& fonts = testing::TemporaryLibrary::defaultFonts();
    const std::filesystem::path folder = testing::scratchFolder("grid-model") / "Copies";
    for (const auto& font : {fonts[0], fonts[1]})
        testing::copyFont(font, folder);
    w.coordinator->importDirectory(folder, DirectoryOptions(3));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.library.fonts().size() == faces + 2; }));
    // The import shows the linked folder; every font again.
    w.overview()->setTags({Tag::all()}, {});
    ASSERT_TRUE(testing::processEventsUntil([&] { return rows.rowCount() == static_cast<int>(faces + 2) && agrees(); }))
        << rows.rowCount();

    // A renamed face: its row changes, or moves where its new name sorts.
    const ManagedFont renamed = w.library.fonts().front();
    auto database = w.library.storage()->store()->db();
    database->write([&] {
        database->modify<ManagedFont>(renamed.key, [](ManagedFont& font) { font.displayName = "zzz Last Face"; });
    });
    const auto renamedShown = [&] {
        for (std::size_t row = 0; row < rows.container()->count(); ++row)
            if (const ManagedFont font = rows.container()->managed(row); font.id == renamed.id)
                return font.displayName == "zzz Last Face";
        return false;
    };
    ASSERT_TRUE(testing::processEventsUntil([&] { return renamedShown() && agrees(); }));

    // The copies leave the library.
    std::vector<std::string> bookmarks;
    for (const auto& font : FontRepo(database).allFonts()->objects())
        if (auto bookmark = font.bookmark ? database->object(font.bookmark) : std::nullopt;
            bookmark && bookmark->path.starts_with(folder.string() + "/"))
            bookmarks.push_back(bookmark->id);
    ASSERT_EQ(bookmarks.size(), 2u);
    w.overview()->fontDelegate()->remove(bookmarks, [](const Result<Void>&) {});
    ASSERT_TRUE(testing::processEventsUntil([&] { return rows.rowCount() == static_cast<int>(faces) && agrees(); }))
        << rows.rowCount();

    // Another source, then families: other containers, the same model.
    w.overview()->setTags({Tag::fromDirectoryPath(folder.string())}, {});
    ASSERT_TRUE(testing::processEventsUntil([&] { return rows.rowCount() == 0 && agrees(); })) << rows.rowCount();
    w.overview()->setTags({Tag::all()}, {});
    ASSERT_TRUE(testing::processEventsUntil([&] { return rows.rowCount() == static_cast<int>(faces) && agrees(); }));
    Preferences::shared().set(true, Preferences::collapseFamilies());
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return rows.container() && rows.container()->isGrouping() && agrees();
    }));
    EXPECT_LT(rows.rowCount(), static_cast<int>(faces));
    ASSERT_EQ(&w.grid()->gridController().rows(), &rows);
}


// A right click on one row of the list gives the menu of that one font (its
// Info and Compare at the top), as the grid does; Compare puts the font into
// the toolbar's compare bar; Pair... opens the pairing studio.
TEST(AppOverview, TheListsMenuOfOneFontComparesIt)
{
    AppOverviewWorld w(Overview::Display::list);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.list() && w.list()->tableModel().rowCount() > 0; }));
    FontTableModel& table = w.list()->tableModel();
    const std::vector<ManagedFont> fonts = w.library.fonts();
    ASSERT_FALSE(fonts.empty());
    const ManagedFont& chosen = fonts.front();
    QModelIndex row;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        row = table.fontIndex(chosen.id);
        return row.isValid();
    }));

    QMenu* menu = w.list()->tableDelegate().menuForRow(row);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(appOverviewMenuAction(*menu, QStringLiteral("Info")), nullptr);
    QAction* pair = appOverviewMenuAction(*menu, QStringLiteral("Pair..."));
    ASSERT_NE(pair, nullptr);
    EXPECT_TRUE(pair->isEnabled());
    QAction* compare = appOverviewMenuAction(*menu, QStringLiteral("Compare"));
    ASSERT_NE(compare, nullptr);
    ASSERT_TRUE(compare->isEnabled());

    CompareBar* bar = w.factory->mainWindow()->tools().compareBar();
    EXPECT_FALSE(bar->compareItem());
    compare->trigger();
    ASSERT_TRUE(testing::processEventsUntil([&] { return bar->compareItem().has_value(); }));
    EXPECT_EQ(bar->compareItem()->id(), chosen.id);
    EXPECT_TRUE(bar->isVisibleTo(&w.window()));
    delete menu;
}

} // namespace glyphora
