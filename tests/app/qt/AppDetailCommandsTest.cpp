// The detail pane's commands in the program: its View menu items and what
// they change, Select All and Deselect All, the header's font and family
// menus, Quick Attach, dragging the header's fonts out and printing the
// detail to a PDF file.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "app/AppCoordinator.h"
#include "app/qt/ShellMainWindow.h"
#include "detail/qt/DetailController.h"
#include "detail/qt/DetailHeaderView.h"
#include "detail/qt/DetailPrintCoordinator.h"
#include "preview/qt/PreviewCell.h"
#include "qt/SaveShot.h"
#include "sidebar/qt/TagAttachPopoverController.h"
#include "ui/drag/FontItemDescriptor.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/drag/qt/DraggingImageFactory.h"
#include "ui/drag/qt/InternalDragSource.h"
#include "window/MainMenuLayout.h"
#include "navigation/Router.h"
#include "window/OverviewCoordinator.h"
#include "navigation/qt/ContentPrinting.h"
#include "window/qt/MainContentMenus.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "lists/qt/GridController.h"
#include "window/qt/MainMenu.h"
#include "window/qt/OverviewGridController.h"
#include "window/qt/ToolsBar.h"
#include "activation/ActionQueue.h"
#include "activation/NotesAction.h"
#include "app/qt/PairingStudioMember.h"
#include "app/qt/ToolbarSearch.h"
#include "detail/qt/CharacterController.h"
#include "detail/qt/CharacterGridCell.h"
#include "fileops/FontCommand.h"
#include "pairing/qt/PairingStudio.h"
#include "pairing/qt/PairingWindow.h"
#include "search/qt/SearchController.h"
#include "sidebar/qt/TokenSearchField.h"
#include "storage/Database.h"
#include "ui/menus/qt/MenuEntryRenderer.h"
#include "ui/panels/qt/SizeSliderController.h"
#include "window/qt/CompareBar.h"

#include <QApplication>
#include <QSlider>
#include <QWidgetAction>
#include <QDrag>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QLabel>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

// Three faces of one family, and a font of another.
const std::vector<std::string>& commandFonts()
{
    static const std::vector<std::string> fonts{"GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestFacts-Condensed.ttf",
                                                "GlyphoraTestFacts-LightItalic.ttf", "GlyphoraTestCFF-Regular.otf"};
    return fonts;
}

struct DetailCommandsWorld {
    explicit DetailCommandsWorld(std::int64_t cellActionPrimary = 0, bool targetFamily = false)
        : w(commandFonts(), nullptr, [&] {
              Preferences& prefs = Preferences::shared();
              prefs.set(std::int64_t{6}, Preferences::preferredDetailContentView());
              prefs.set(cellActionPrimary, Preferences::cellActionPrimary());
              prefs.set(targetFamily, Preferences::targetFamilyInDetail());
          })
    {
    }

    std::vector<ManagedFont> familyFonts() const
    {
        std::vector<ManagedFont> fonts;
        for (const ManagedFont& font : w.library.storage()->makeContainer(Tag::all())->managedFonts())
            if (font.familyName == "Glyphora Test Facts")
                fonts.push_back(font);
        return fonts;
    }

    // Opens the detail of the family's first face through the overview.
    DetailController* open()
    {
        const auto fonts = familyFonts();
        if (fonts.size() != 3)
            return nullptr;
        viewedID = fonts.front().id;
        const auto& router = w.coordinator->router();
        w.coordinator->overviewCoordinator()->overview->showDetail(viewedID, std::nullopt);
        if (!testing::processEventsUntil([&] { return router->stack().size() == 2; }))
            return nullptr;
        auto* pane = dynamic_cast<DetailController*>(router->top().get());
        if (!pane || !testing::processEventsUntil([&] { return pane->currentDetail().has_value(); }))
            return nullptr;
        testing::processEventsUntil([&] { return pane->isVisible() && pane->width() > 400; }, 3000);
        return pane;
    }

    bool isCollected(const std::string& id) const
    {
        for (const ManagedFont& font : w.library.storage()->makeContainer(Tag::quickCollection())->managedFonts())
            if (font.id == id)
                return true;
        return false;
    }

    // The View menu as it shows now, with its actions for the screen on top.
    QMenu& viewMenu()
    {
        ShellMainWindow& shell = *w.factory->mainWindow();
        QMenu* menu = shell.menu().menuWithTag(MenuTags::viewMenu);
        shell.contentMenus().routeChanged();
        // What opening the menu does: the items' states and enabling.
        emit menu->aboutToShow();
        return *menu;
    }

    static QAction* actionNamed(const QMenu& menu, const QString& title)
    {
        for (QAction* action : menu.actions()) {
            if (action->text().remove(QLatin1Char('&')) == title)
                return action;
            if (action->menu())
                if (QAction* inner = actionNamed(*action->menu(), title))
                    return inner;
        }
        return nullptr;
    }

    AppLibraryWorld w;
    std::string viewedID;
};

// Opens a detail from the first cell of the overview's grid, as a double
// click does.
struct DetailCommandsWorldProbe {
    AppLibraryWorld& w;
    DetailController* openFromGrid()
    {
        auto grid = [&] {
            return dynamic_cast<OverviewGridController*>(
                w.coordinator->overviewCoordinator()->overview->controller().get());
        };
        if (!testing::processEventsUntil(
                [&] { return grid() && !grid()->gridController().gridView().visibleCells().empty(); }))
            return nullptr;
        QWidget& view = grid()->gridController().gridView().visibleCells().front()->view();
        QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, view.rect().center(),
                           QApplication::doubleClickInterval() + 100);
        const auto& router = w.coordinator->router();
        if (!testing::processEventsUntil([&] { return router->stack().size() == 2; }))
            return nullptr;
        auto* pane = dynamic_cast<DetailController*>(router->top().get());
        if (pane)
            testing::processEventsUntil([&] { return pane->isVisible() && pane->width() > 400; }, 3000);
        return pane;
    }
};

TEST(AppDetailCommands, ViewMenuOffersThePanesOptionsAndTheyWriteThePreferences)
{
    DetailCommandsWorld world;
    DetailController* pane = world.open();
    ASSERT_TRUE(pane);
    Preferences& prefs = Preferences::shared();
    QMenu& view = world.viewMenu();

    QAction* info = DetailCommandsWorld::actionNamed(view, "Info");
    ASSERT_TRUE(info);
    ASSERT_TRUE(DetailCommandsWorld::actionNamed(view, "Default Detail Tab"));
    // Choosing a tab in the default-tab submenu stores it; "Last Detail Tab" stores -1.
    QAction* features = nullptr;
    if (QAction* defaultTab = DetailCommandsWorld::actionNamed(view, "Default Detail Tab"))
        features = DetailCommandsWorld::actionNamed(*defaultTab->menu(), "Features");
    ASSERT_TRUE(features);
    features->trigger();
    EXPECT_EQ(prefs.integer(Preferences::preferredDetailContentView()), 4);
    // The pane stays on its tab: only a new detail opens on the stored one.
    EXPECT_EQ(pane->currentDetail(), Detail::info);

    QMenu& again = world.viewMenu();
    QAction* defaultTab = DetailCommandsWorld::actionNamed(again, "Default Detail Tab");
    ASSERT_TRUE(defaultTab);
    QAction* last = DetailCommandsWorld::actionNamed(*defaultTab->menu(), "Last Detail Tab");
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->isChecked());
    EXPECT_TRUE(DetailCommandsWorld::actionNamed(*defaultTab->menu(), "Features")->isChecked());
    last->trigger();
    EXPECT_EQ(prefs.integer(Preferences::preferredDetailContentView()), -1);

    // Target Family Fonts flips the preference and the header's title follows.
    const std::string before = pane->header().preview().title().value_or("");
    QAction* family = DetailCommandsWorld::actionNamed(world.viewMenu(), "Target Family Fonts");
    ASSERT_TRUE(family);
    family->trigger();
    EXPECT_TRUE(prefs.boolValue(Preferences::targetFamilyInDetail()));
    EXPECT_NE(pane->header().preview().title().value_or(""), before);

    // The tab items of the View menu switch the pane's tab.
    DetailCommandsWorld::actionNamed(world.viewMenu(), "Text")->trigger();
    EXPECT_EQ(pane->currentDetail(), Detail::text);
    testing::saveShot(world.w.window(), "appDetailCommandsText");

    // Back on the overview the pane's items leave the menu.
    world.w.coordinator->router()->pop(Router::Predicate(), false);
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.w.coordinator->router()->stack().size() == 1; }));
    EXPECT_FALSE(DetailCommandsWorld::actionNamed(world.viewMenu(), "Target Family Fonts"));
}

// The toolbar's view options button shows while the pane is on top; it pops
// up the pane's view options, which act as the View menu's do.
TEST(AppDetailCommands, TheToolbarsViewOptionsButtonPopsUpThePanesOptions)
{
    DetailCommandsWorld world;
    ToolsBar& tools = world.w.factory->mainWindow()->tools();
    QWidget* button = tools.viewOptionsButton();
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isVisibleTo(&world.w.window()));
    DetailController* pane = world.open();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(testing::processEventsUntil([&] { return button->isVisibleTo(&world.w.window()); }));

    QStringList titles;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            titles << action->text().remove(QLatin1Char('&'));
        if (QAction* family = DetailCommandsWorld::actionNamed(*menu, "Target Family Fonts"))
            family->trigger();
        menu->close();
    });
    ASSERT_TRUE(tools.onViewOptions);
    tools.onViewOptions(*button);
    EXPECT_TRUE(titles.contains("Default Detail Tab")) << titles.join(", ").toStdString();
    EXPECT_TRUE(Preferences::shared().boolValue(Preferences::targetFamilyInDetail()));

    world.w.coordinator->router()->pop(Router::Predicate(), false);
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.w.coordinator->router()->stack().size() == 1; }));
    EXPECT_FALSE(button->isVisibleTo(&world.w.window()));
}

TEST(AppDetailCommands, SelectAllAndDeselectAllCollectTheHeaderFontsOnlyInTheCollectingModes)
{
    struct Case {
        std::int64_t primary;
        bool family;
        std::size_t collected;
    };
    // Selection mode (0) leaves the Quick Collection alone; the collecting
    // modes add the viewed font, or its whole family with Target Family Fonts.
    for (const Case c : {Case{0, false, 0}, Case{1, false, 1}, Case{2, true, 3}}) {
        DetailCommandsWorld world(c.primary, c.family);
        DetailController* pane = world.open();
        ASSERT_TRUE(pane);
        QAction* selectAll = DetailCommandsWorld::actionNamed(world.viewMenu(), "Select All");
        ASSERT_TRUE(selectAll);
        EXPECT_EQ(selectAll->isEnabled(), c.collected > 0) << c.primary;
        ActionSender sender;
        pane->performAction(ViewAction::selectAll, sender);
        const auto family = world.familyFonts();
        auto count = [&] {
            return std::count_if(family.begin(), family.end(),
                                 [&](const ManagedFont& font) { return world.isCollected(font.id); });
        };
        if (c.collected > 0) {
            EXPECT_TRUE(testing::processEventsUntil([&] { return count() == static_cast<long>(c.collected); }))
                << c.primary;
            EXPECT_TRUE(world.isCollected(world.viewedID));
            pane->performAction(ViewAction::deselectAll, sender);
            EXPECT_TRUE(testing::processEventsUntil([&] { return count() == 0; })) << c.primary;
        } else {
            QTest::qWait(200);
            EXPECT_EQ(count(), 0);
        }
    }
}

TEST(AppDetailCommands, HeaderMenusMarkTheHeaderAndTheFamilyBadgeOpensTheFamilyMenu)
{
    DetailCommandsWorld world;
    DetailController* pane = world.open();
    ASSERT_TRUE(pane);
    PreviewCell& cell = pane->header().preview();

    // A right click on the header opens the font menu and marks the header
    // until the menu closes.
    QTest::mouseClick(&cell, Qt::RightButton, Qt::NoModifier, cell.rect().center());
    ASSERT_TRUE(testing::processEventsUntil([&] { return pane->shownMenu() && pane->shownMenu()->isVisible(); }));
    QMenu* fontMenu = pane->shownMenu();
    // The menu of the viewed face alone.
    EXPECT_TRUE(DetailCommandsWorld::actionNamed(*fontMenu, QStringLiteral("Copy Pathname")));
    EXPECT_FALSE(DetailCommandsWorld::actionNamed(*fontMenu, QStringLiteral("Copy Pathnames")));
    EXPECT_EQ(cell.highlight(), CellConfig::Highlight::regular);
    testing::saveShot(*fontMenu, "appDetailHeaderMenu");
    fontMenu->close();
    EXPECT_TRUE(testing::processEventsUntil([&] { return cell.highlight() == CellConfig::Highlight::none; }));

    // The family badge reacts on press with the family's menu: its title
    // counts the family's three faces.
    ColorButton& badge = pane->header().familyCountButton();
    QTest::mousePress(&badge, Qt::LeftButton, Qt::NoModifier, badge.rect().center());
    ASSERT_TRUE(testing::processEventsUntil([&] { return pane->shownMenu() && pane->shownMenu() != fontMenu; }));
    QMenu* familyMenu = pane->shownMenu();
    QTest::mouseRelease(&badge, Qt::LeftButton, Qt::NoModifier, badge.rect().center());
    // The family's menu: titled by the family, acting on all its files.
    ASSERT_FALSE(familyMenu->actions().isEmpty());
    EXPECT_EQ(familyMenu->actions().front()->text(), QStringLiteral("Glyphora Test Facts Family"));
    EXPECT_TRUE(DetailCommandsWorld::actionNamed(*familyMenu, QStringLiteral("Copy Pathnames")));
    // Its heading counts the faces in a grey badge: the theme's Label
    // colour, never the orange-red accent of drags.
    ASSERT_TRUE(testing::processEventsUntil([&] { return familyMenu->findChild<QLabel*>(QStringLiteral("menuBadge")); }));
    auto* badgeLabel = familyMenu->findChild<QLabel*>(QStringLiteral("menuBadge"));
    EXPECT_EQ(badgeLabel->accessibleName(), QStringLiteral("3"));
    const QImage grey = DraggingImageFactory().badgeImage(QStringLiteral("3"), toQColor(Theme::current().Label),
                                                          badgeLabel->devicePixelRatioF());
    EXPECT_EQ(badgeLabel->pixmap().toImage().convertToFormat(grey.format()), grey);
    testing::saveShot(*familyMenu, "appDetailFamilyMenu");
    familyMenu->close();
}

TEST(AppDetailCommands, QuickAttachOpensBelowTheHeaderAndTheHeaderShowsItUntilItCloses)
{
    DetailCommandsWorld world;
    DetailController* pane = world.open();
    ASSERT_TRUE(pane);
    QAction* attach = DetailCommandsWorld::actionNamed(world.viewMenu(), "Quick Attach...");
    ASSERT_TRUE(attach);
    ASSERT_TRUE(attach->isEnabled());
    attach->trigger();
    ASSERT_TRUE(pane->quickAttachPopover());
    PreviewCell& cell = pane->header().preview();
    EXPECT_EQ(cell.highlight(), CellConfig::Highlight::regular);
    const QRect shownFor = pane->quickAttachPopover()->positioningRect();
    EXPECT_EQ(shownFor.width(), cell.width());
    EXPECT_EQ(shownFor.height(), static_cast<int>(cell.height() * 0.75 + 10));
    testing::saveShot(world.w.window(), "appDetailQuickAttach");
    // Closed without a change: the header goes back to no highlight.
    pane->quickAttachPopover()->close();
    EXPECT_TRUE(testing::processEventsUntil([&] { return cell.highlight() == CellConfig::Highlight::none; }));
}

TEST(AppDetailCommands, DraggingTheHeaderCarriesTheHeaderFonts)
{
    for (const bool family : {false, true}) {
        DetailCommandsWorld world(0, family);
        DetailController* pane = world.open();
        ASSERT_TRUE(pane);
        std::vector<std::string> dragged;
        pane->dragSource().setExecutor([&](QDrag& drag, Qt::DropActions) {
            const QByteArray bytes =
                drag.mimeData()->data(QString::fromStdString(FontItemDescriptor::pasteboardType()));
            const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes.constData());
            if (auto descriptor = FontItemDescriptor::fromPasteboardPropertyList(
                    std::span<const std::uint8_t>(begin, static_cast<std::size_t>(bytes.size())),
                    FontItemDescriptor::pasteboardType()))
                dragged = descriptor->fontIDs;
            return Qt::CopyAction;
        });
        PreviewCell& cell = pane->header().preview();
        const QPoint start = cell.rect().center();
        QTest::mousePress(&cell, Qt::LeftButton, Qt::NoModifier, start);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(&cell, start + QPoint(step * 6, step * 3));
        QTest::mouseRelease(&cell, Qt::LeftButton, Qt::NoModifier, start + QPoint(24, 12));
        ASSERT_TRUE(testing::processEventsUntil([&] { return !dragged.empty(); })) << family;
        EXPECT_EQ(dragged.size(), family ? 3u : 1u);
        EXPECT_NE(std::find(dragged.begin(), dragged.end(), world.viewedID), dragged.end());
    }
}

// Without a printer on the machine the print dialog still offers a PDF file,
// named after the job in the documents folder; a print that fails (a file
// that cannot be written) says so in an alert on the window.
TEST(AppDetailCommands, PrintingOffersAPdfFileAndReportsAFailure)
{
    DetailCommandsWorld world;
    DetailController* pane = world.open();
    ASSERT_TRUE(pane);
    const auto& router = world.w.coordinator->router();
    bool opened = false;
    contentprinting::print(*router, &world.w.window(), [&](QPrintDialog& dialog, std::function<void()> accepted) {
        opened = true;
        EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
        QPrinter* printer = dialog.printer();
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
            EXPECT_TRUE(printer->outputFileName().endsWith(QLatin1String(".pdf")))
                << printer->outputFileName().toStdString();
        }
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QStringLiteral("/nonexistent-folder/of/detail.pdf"));
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.close(); });
        QString alertText;
        // The alert is a sheet on the window: read and answered from the loop.
        QTimer::singleShot(200, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* alert = qobject_cast<QDialog*>(widget);
                    alert && alert->isVisible() && !qobject_cast<QPrintDialog*>(widget)) {
                    for (QLabel* label : alert->findChildren<QLabel*>())
                        alertText += label->text() + QLatin1Char('\n');
                    alert->reject();
                }
        });
        accepted();
        testing::processEventsUntil([&] { return !alertText.isEmpty(); }, 3000);
        EXPECT_TRUE(alertText.contains(QLatin1String("could not be printed"))) << alertText.toStdString();
        EXPECT_TRUE(alertText.contains(QLatin1String("/nonexistent-folder/of/detail.pdf"))) << alertText.toStdString();
    });
    EXPECT_TRUE(opened);
}

TEST(AppDetailCommands, PrintingTheDetailMakesAPdfOfThePageAndTheCharacterGrid)
{
    DetailCommandsWorld world;
    DetailController* pane = world.open();
    ASSERT_TRUE(pane);
    const auto& router = world.w.coordinator->router();
    QAction* print = DetailCommandsWorld::actionNamed(world.viewMenu(), "Print...");
    ASSERT_TRUE(print);
    EXPECT_TRUE(print->isEnabled());

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("detail.pdf"));
    contentprinting::print(*router, &world.w.window(), [&](QPrintDialog& dialog, std::function<void()> accepted) {
        QPrinter* printer = dialog.printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        accepted();
        dialog.close();
    });
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The page of preview and facts, then at least one page of characters.
    EXPECT_GE(bytes.count("/Type /Page\n"), 2) << bytes.size();

    // The page's facts are those of the font's own file.
    auto coordinator = std::dynamic_pointer_cast<DetailPrintCoordinator>(pane->printCoordinator());
    ASSERT_TRUE(coordinator);
    const QString facts = coordinator->detailView().tableHtml();
    EXPECT_TRUE(facts.contains(QLatin1String("Glyphora Test Facts"))) << facts.toStdString();
    EXPECT_FALSE(coordinator->gridView().characters().empty());
    testing::saveShot(coordinator->printView(), "appDetailPrintPage");
}

} // namespace
} // namespace glyphora

namespace glyphora {
namespace {

// The number of pixels of the image that differ from its first pixel.
int detailInkedPixels(const QImage& image)
{
    if (image.isNull())
        return 0;
    const QRgb background = image.pixel(0, 0);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != background ? 1 : 0;
    return inked;
}

TEST(AppDetailCommands, HeaderShowsTheFontsOwnSampleWhenThePreviewTextIsEmpty)
{
    AppLibraryWorld w(commandFonts(), nullptr, [] {
        Preferences::shared().set(std::string(), Preferences::previewText());
        Overview::save(Overview::Display::grid, Preferences::shared());
    });
    DetailCommandsWorldProbe probe{w};
    DetailController* pane = probe.openFromGrid();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(testing::processEventsUntil([&] { return pane->header().preview().image().has_value(); }, 5000));
    testing::saveShot(w.window(), "appDetailEmptyText");
    EXPECT_GT(detailInkedPixels(pane->header().preview().image()->image), 50);
}

} // namespace
} // namespace glyphora

namespace glyphora {
namespace {

// The toolbar's search field stays on over a detail; what is typed there
// filters the overview, which comes back with the focus left in the field.
TEST(AppDetailCommands, TheSearchFieldStaysOnAndShowsWhatItFindsOnTheOverview)
{
    DetailCommandsWorld world;
    DetailController* pane = world.open();
    ASSERT_TRUE(pane);
    const auto& router = world.w.coordinator->router();
    ASSERT_TRUE(world.w.factory->toolbarSearch());
    TokenSearchField& field = world.w.factory->toolbarSearch()->controller().searchField();
    EXPECT_TRUE(field.isEnabled());
    EXPECT_EQ(world.w.factory->mainWindow()->tools().viewImageName(), "detailListTemplate");

    world.w.window().activateWindow();
    QApplication::setActiveWindow(&world.w.window());
    field.setFocus();
    QTest::keyClicks(&field, "Glyphora Test CFF");
    ASSERT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 1; }));
    auto grid = [&] {
        return dynamic_cast<OverviewGridController*>(world.w.coordinator->overviewCoordinator()->overview->controller().get());
    };
    EXPECT_TRUE(testing::processEventsUntil([&] { return grid() && grid()->gridController().gridView().cellCount() == 1; }));
    EXPECT_TRUE(field.hasFocus());
    EXPECT_EQ(world.w.factory->mainWindow()->tools().viewImageName(), "gridListTemplate");
}

// After a switch of tabs the header starts from the size it showed; a new
// size from the toolbar (View › Increase Font Size) then sets the header's size.
TEST(AppDetailCommands, TheToolbarsSizeSetsTheHeadersSizeAfterATabSwitch)
{
    DetailCommandsWorld world;
    DetailController* pane = world.open();
    ASSERT_TRUE(pane);
    pane->showTab(Detail::characters);
    pane->showTab(Detail::info);
    SizeSliderController& sliders = *world.w.factory->mainWindow()->tools().sliderController();
    const double before = pane->header().preview().displayConfig().pointSize;
    for (int step = 0; step < 2; ++step) {
        QAction* bigger = DetailCommandsWorld::actionNamed(world.viewMenu(), "Increase Font Size");
        ASSERT_TRUE(bigger && bigger->isEnabled());
        bigger->trigger();
    }
    const double chosen = sliders.sizeMagnifier().value();
    ASSERT_GT(chosen, before + 4);
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return pane->header().preview().displayConfig().pointSize == std::round(chosen); }))
        << pane->header().preview().displayConfig().pointSize << " for " << chosen;
}

// The font compared in the toolbar shows in the Characters tab's cells, and
// leaves them when the compare bar hides it or stops comparing.
TEST(AppDetailCommands, TheComparedFontReachesTheTabOnScreen)
{
    DetailCommandsWorld world;
    DetailController* pane = world.open();
    ASSERT_TRUE(pane);
    pane->showTab(Detail::characters);
    auto* tab = dynamic_cast<CharacterController*>(pane->shownController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !tab->grid().visibleCells().empty(); }));
    auto cellsCompare = [&](const std::optional<std::string>& id) {
        const auto cells = tab->grid().visibleCells();
        return !cells.empty() && std::all_of(cells.begin(), cells.end(), [&](GridCell* cell) {
            auto* shown = dynamic_cast<CharacterGridCell*>(cell);
            const auto& compared = shown ? shown->displayConfig().compareItem : std::nullopt;
            return shown && (id ? compared && compared->id() == *id : !compared);
        });
    };
    EXPECT_TRUE(cellsCompare(std::nullopt));

    // What the font menu's Compare does: the compare bar shows the other font.
    const auto fonts = world.w.library.fonts();
    const auto other = std::find_if(fonts.begin(), fonts.end(),
                                    [](const ManagedFont& font) { return font.familyName != "Glyphora Test Facts"; });
    ASSERT_NE(other, fonts.end());
    const auto all = world.w.library.storage()->makeContainer(Tag::all());
    const auto index = all->index(other->id);
    ASSERT_TRUE(index);
    const auto item = all->item(*index);
    ASSERT_TRUE(item);
    ToolsBar& tools = world.w.factory->mainWindow()->tools();
    tools.tools().showCompareBar(*item);
    EXPECT_TRUE(testing::processEventsUntil([&] { return cellsCompare(other->id); }));

    // The bar's toggle hides and shows it; its close button ends comparing.
    CompareBar& bar = *tools.compareBar();
    bar.compareButton()->click();
    EXPECT_TRUE(testing::processEventsUntil([&] { return cellsCompare(std::nullopt); }));
    bar.compareButton()->click();
    EXPECT_TRUE(testing::processEventsUntil([&] { return cellsCompare(other->id); }));
    bar.closeButton()->click();
    EXPECT_TRUE(testing::processEventsUntil([&] { return cellsCompare(std::nullopt); }));
}

// View › Pair... pairs the viewed font's whole family, led by the viewed font.
TEST(AppDetailCommands, PairFromTheViewMenuPairsTheViewedFontsFamily)
{
    DetailCommandsWorld world;
    DetailController* pane = world.open();
    ASSERT_TRUE(pane);
    QAction* pair = DetailCommandsWorld::actionNamed(world.viewMenu(), "Pair...");
    ASSERT_TRUE(pair);
    ASSERT_TRUE(pair->isEnabled());
    pair->trigger();
    auto member = std::static_pointer_cast<PairingStudioMember>(world.w.coordinator->pairingStudio());
    ASSERT_TRUE(member && member->studio);
    ASSERT_TRUE(testing::processEventsUntil([&] { return member->studio->windows().size() == 1; }));
    PairingWindow& window = *member->studio->windows().front();
    ASSERT_EQ(window.model().candidates()->count(), 1u);
    std::vector<std::string> paired = window.model().candidates()->fontIDs(0);
    std::vector<std::string> family;
    for (const ManagedFont& font : world.familyFonts())
        family.push_back(font.id);
    EXPECT_EQ(paired.front(), world.viewedID);
    std::sort(paired.begin(), paired.end());
    std::sort(family.begin(), family.end());
    EXPECT_EQ(paired, family);
    window.close();
}

// The rows of the header's menu that name a tab (the notes, a face of the
// font's file, an axis, a feature) show the font on that tab, not on the
// tab the pane remembers.
TEST(AppDetailCommands, HeaderMenuRowsThatNameATabShowIt)
{
    AppLibraryWorld w({"GlyphoraTest.ttc", "GlyphoraTestVariable.ttf"}, nullptr, [] {
        Preferences::shared().set(std::int64_t{2}, Preferences::preferredDetailContentView());
    });
    // The collection's two faces, and the variable font.
    std::optional<ManagedFont> regular, bold, variable;
    const std::shared_ptr<Database> db = w.library.storage()->store()->db();
    for (const ManagedFont& font : w.library.fonts()) {
        const auto file = font.fileURL(*db);
        if (file && file->extension() != ".ttc")
            variable = font;
        else if (file)
            (font.displayName.find("Bold") == std::string::npos ? regular : bold) = font;
    }
    ASSERT_TRUE(regular && bold && variable);
    NotesAction(actionQueue()).store("Hand-set proofs", regular->id);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (const ManagedFont& font : w.library.fonts())
            if (font.id == regular->id)
                return font.notes == "Hand-set proofs";
        return false;
    }));

    // The row of the header menu's submenu (by its title's start) that shows a
    // font's details, the first or the one whose title holds `titled`; for
    // the notes, the row whose tooltip names them.
    const std::function<QAction*(QMenu&, const QString&, const QString&)> detailsRow =
        [&](QMenu& menu, const QString& within, const QString& titled) -> QAction* {
        const QString shows = QString::fromLatin1(FontCommand::showFontDetails);
        for (QAction* action : menu.actions()) {
            if (within == QStringLiteral("Notes") && action->toolTip() == within && menuEntryAction(action) == shows)
                return action;
            QMenu* submenu = action->menu();
            if (!submenu)
                continue;
            emit submenu->aboutToShow();
            if (action->text().startsWith(within))
                for (QAction* row : submenu->actions())
                    if (menuEntryAction(row) == shows && row->text().contains(titled))
                        return row;
            if (QAction* inner = detailsRow(*submenu, within, titled))
                return inner;
        }
        return nullptr;
    };
    struct Row {
        const char* within;
        const char* titled;
        const ManagedFont* font;
        Detail tab;
        const ManagedFont* shown;
    };
    const Row rows[] = {
        {"Notes", "", &*regular, Detail::info, &*regular},
        {"Font Container", "Bold", &*regular, Detail::familyList, &*bold},
        {"Typographic Features", "", &*regular, Detail::features, &*regular},
        {"Variable Axes", "", &*variable, Detail::variations, &*variable},
    };
    const auto& router = w.coordinator->router();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.within);
        w.coordinator->overviewCoordinator()->overview->showDetail(row.font->id, std::nullopt);
        DetailController* pane = nullptr;
        ASSERT_TRUE(testing::processEventsUntil([&] {
            pane = router->stack().size() == 2 ? dynamic_cast<DetailController*>(router->top().get()) : nullptr;
            return pane && pane->currentDetail() == Detail::characters && pane->isVisible();
        }));
        PreviewCell& cell = pane->header().preview();
        QTest::mouseClick(&cell, Qt::RightButton, Qt::NoModifier, cell.rect().center());
        ASSERT_TRUE(testing::processEventsUntil([&] { return pane->shownMenu() && pane->shownMenu()->isVisible(); }));
        QMenu* menu = pane->shownMenu();
        QAction* shows = detailsRow(*menu, QString::fromLatin1(row.within), QString::fromLatin1(row.titled));
        ASSERT_TRUE(shows);
        if (auto* view = qobject_cast<QWidgetAction*>(shows); view && view->defaultWidget())
            QTest::mouseClick(view->defaultWidget(), Qt::LeftButton);
        else
            shows->trigger();
        menu->close();
        EXPECT_TRUE(testing::processEventsUntil([&] { return pane->currentDetail() == row.tab; }));
        EXPECT_EQ(pane->fontItem().id(), row.shown->id);
        router->pop(Router::Predicate(), false);
        ASSERT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 1; }));
    }
}

} // namespace
} // namespace glyphora
