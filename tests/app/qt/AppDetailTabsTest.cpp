// The detail's tabs in the program, used as a person uses them: Escape
// after a click in the Info tab's text, a feature switched in the Features
// tab as the Typography menu shows it and as Reset to Defaults clears it,
// and the colour row of the Variations tab with its palettes' names.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "ProgramSweep.h"
#include "qt/SaveShot.h"
#include "app/AppCoordinator.h"
#include "app/qt/ShellMainWindow.h"
#include "detail/qt/DetailBodyView.h"
#include "detail/qt/DetailController.h"
#include "detail/qt/DetailInfoController.h"
#include "detail/qt/DetailInfoView.h"
#include "detail/qt/FeatureController.h"
#include "detail/qt/InformationTable.h"
#include "detail/qt/VariationController.h"
#include "detail/qt/VariationView.h"
#include "navigation/Router.h"
#include "detail/qt/DetailHeaderView.h"
#include "detail/DetailHeaderSizing.h"
#include "storage/repos/FontRepo.h"
#include "preview/qt/PreviewCell.h"
#include "library/MainStorage.h"
#include "storage/migrations/PersistentStore.h"
#include "storage/repos/FamilyRepo.h"
#include "preview/qt/PreviewCellLight.h"
#include "ui/controls/SliderGeometry.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/grid/qt/IndicatorHeaderView.h"
#include "ui/controls/qt/Label.h"
#include "ui/controls/qt/Slider.h"
#include "window/MainMenuLayout.h"
#include "window/OverviewCoordinator.h"
#include "window/ToolsController.h"
#include "window/qt/MainContentMenus.h"
#include "window/qt/MainMenu.h"
#include "window/qt/RouteView.h"
#include "window/qt/ToolsBar.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QMenu>
#include <QVariantAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

// The program over one font, its detail opening on `tab`.
std::unique_ptr<AppLibraryWorld> oneFontWorld(const std::string& font, Detail tab)
{
    return std::make_unique<AppLibraryWorld>(std::vector<std::string>{font}, nullptr, [tab] {
        Preferences::shared().set(detailRawValue(tab), Preferences::preferredDetailContentView());
    });
}

// Opens the detail of the library's one font, as a double click does.
DetailController* openTheFont(AppLibraryWorld& w)
{
    const auto fonts = w.library.fonts();
    if (fonts.size() != 1)
        return nullptr;
    const auto& router = w.coordinator->router();
    w.coordinator->overviewCoordinator()->overview->showDetail(fonts.front().id, std::nullopt);
    if (!testing::processEventsUntil([&] { return router->stack().size() == 2; }))
        return nullptr;
    auto* pane = dynamic_cast<DetailController*>(router->top().get());
    if (!pane || !testing::processEventsUntil([&] { return pane->currentDetail().has_value(); }))
        return nullptr;
    testing::processEventsUntil([&] { return pane->isVisible() && pane->width() > 400; }, 3000);
    // The pane grows out of the list: until its move ends, its header's
    // parts lie elsewhere than where a click made now would land.
    if (!testing::processEventsUntil([&] {
            const auto* routes = w.window().findChild<RouteView*>();
            if (!routes)
                return false;
            for (const auto* move : routes->findChildren<QVariantAnimation*>())
                if (move->state() == QAbstractAnimation::Running)
                    return false;
            return true;
        }))
        return nullptr;
    QApplication::setActiveWindow(&w.window());
    return pane;
}

// A menu of the menu bar as it shows now, its items' states set as
// opening it sets them.
QMenu& openedMenu(AppLibraryWorld& w, int tag)
{
    ShellMainWindow& shell = *w.factory->mainWindow();
    QMenu* menu = shell.menu().menuWithTag(tag);
    shell.contentMenus().routeChanged();
    emit menu->aboutToShow();
    for (QAction* action : menu->actions())
        if (action->menu())
            emit action->menu()->aboutToShow();
    return *menu;
}

QAction* itemNamed(QMenu& menu, const QString& title)
{
    for (QAction* action : testing::leafItems(menu))
        if (testing::plainTitle(action->text()) == title)
            return action;
    return nullptr;
}

void clickCentre(QWidget& widget)
{
    // A press in the same turn as the window's activation only activates it.
    QApplication::processEvents();
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, widget.rect().center());
}

// A click in a value of the Info tab gives it the keyboard; the first Escape
// ends that (the selection goes), the next leaves the detail as Escape does
// from anywhere in it.
TEST(AppDetailTabs, EscapeLeavesTheDetailAfterAClickInTheInfoTabsText)
{
    auto w = oneFontWorld("GlyphoraTest-Regular.ttf", Detail::info);
    DetailController* pane = openTheFont(*w);
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->currentDetail(), Detail::info);
    auto* tab = dynamic_cast<DetailInfoController*>(pane->shownController());
    ASSERT_TRUE(tab && tab->view());
    InformationTable* table = tab->view()->table();
    ASSERT_TRUE(testing::processEventsUntil([&] { return table && !table->rows().empty(); }, 5000));
    QLabel* value = table->valueLabel(0);
    ASSERT_TRUE(value);
    clickCentre(*value);
    ASSERT_TRUE(testing::processEventsUntil([&] { return value->hasFocus(); }, 3000)) << "the click put the keyboard in the text";

    const auto& router = w->coordinator->router();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(value->hasFocus()) << "the first Escape ends the work in the text";
    ASSERT_EQ(router->stack().size(), 2u);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w->window(), Qt::Key_Escape);
    EXPECT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 1; }, 5000))
        << "the next Escape leaves the detail";
}

// The Features tab and the Typography menu show one feature state: a row
// switched on in the tab is on in the menu, an item chosen in the menu
// switches its row, and Reset to Defaults switches every row it resets off.
TEST(AppDetailTabs, TheFeaturesTabAndTheTypographyMenuShowOneFeatureState)
{
    auto w = oneFontWorld("GlyphoraTestGSUB-Regular.ttf", Detail::features);
    DetailController* pane = openTheFont(*w);
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->currentDetail(), Detail::features);
    auto* tab = dynamic_cast<FeatureController*>(pane->shownController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !tab->groups().empty(); }, 10000));
    const auto row = [&](const char* tag) -> IndicatorHeaderView* {
        for (const auto& group : tab->groups())
            for (const auto& feature : group.features)
                if (feature.title->objectName() == QLatin1String(tag))
                    return feature.title;
        return nullptr;
    };
    IndicatorHeaderView* smallCaps = row("smcp");
    IndicatorHeaderView* discretionary = row("dlig");
    ASSERT_TRUE(smallCaps && discretionary);
    ASSERT_FALSE(smallCaps->isEnabled);
    ASSERT_FALSE(discretionary->isEnabled);
    const QString smallCapsTitle = smallCaps->label()->text();
    const QString discretionaryTitle = discretionary->label()->text();
    ToolsController& tools = w->factory->mainWindow()->tools().tools();
    const auto toolsHave = [&](const char* tag) {
        for (const DisplayFeature& feature : tools.displayConfig().features.enabledFeatures)
            if (feature.rawValue() == tag)
                return true;
        return false;
    };

    // Switched on in the tab: the menu marks it, and the toolbar's settings hold it.
    if (auto* scroll = qobject_cast<QScrollArea*>(pane->findChild<QScrollArea*>()))
        scroll->ensureWidgetVisible(smallCaps);
    QApplication::processEvents();
    QTest::mouseClick(smallCaps, Qt::LeftButton, Qt::NoModifier, smallCaps->label()->geometry().center());
    ASSERT_TRUE(smallCaps->isEnabled);
    EXPECT_TRUE(toolsHave("smcp"));
    QAction* menuSmallCaps = itemNamed(openedMenu(*w, MenuTags::typographyMenu), smallCapsTitle);
    ASSERT_TRUE(menuSmallCaps);
    EXPECT_TRUE(menuSmallCaps->isChecked()) << "Typography shows the feature the tab switched on";

    // Chosen in the menu: the tab's row follows.
    QAction* menuDiscretionary = itemNamed(openedMenu(*w, MenuTags::typographyMenu), discretionaryTitle);
    ASSERT_TRUE(menuDiscretionary);
    ASSERT_FALSE(menuDiscretionary->isChecked());
    menuDiscretionary->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(discretionary->isEnabled) << "the tab's row follows the menu";
    EXPECT_TRUE(smallCaps->isEnabled);

    // Reset to Defaults: both rows, the menu and the pane's previews go back.
    QAction* reset = itemNamed(openedMenu(*w, MenuTags::typographyMenu), QStringLiteral("Reset to Defaults"));
    ASSERT_TRUE(reset);
    reset->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(smallCaps->isEnabled);
    EXPECT_FALSE(discretionary->isEnabled);
    EXPECT_FALSE(toolsHave("smcp"));
    for (const DisplayFeature& feature : pane->displayConfig().features.enabledFeatures)
        EXPECT_NE(feature.rawValue(), "smcp") << "the header still draws small capitals";
    menuSmallCaps = itemNamed(openedMenu(*w, MenuTags::typographyMenu), smallCapsTitle);
    ASSERT_TRUE(menuSmallCaps);
    EXPECT_FALSE(menuSmallCaps->isChecked());
}

// The colour row of the Variations tab: each palette's preview stands over
// the slider position of its palette, so that a click on it chooses that
// palette (not a mix with its neighbour), and the value button lists the
// palettes by the names the font gives them.
TEST(AppDetailTabs, APalettesPreviewChoosesItsPaletteAndThePalettesAreNamed)
{
    auto w = oneFontWorld("GlyphoraTestColor-Regular.ttf", Detail::variations);
    DetailController* pane = openTheFont(*w);
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->currentDetail(), Detail::variations);
    auto* tab = dynamic_cast<VariationController*>(pane->shownController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !tab->shownRows().empty(); }, 10000));
    VariationView& row = *tab->shownRows().front();
    ASSERT_EQ(row.previews().size(), 2u) << "the font has two palettes";
    ASSERT_TRUE(testing::processEventsUntil([&] { return row.isVisible() && row.slider().width() > 100; }, 3000));
    QApplication::processEvents();
    // One pixel of the knob's travel, in palettes.
    const double pixel = 1.0 / (row.slider().width() - 2 * SliderGeometry::endInset);

    // The pointer comes over the row, onto the second palette's preview, and
    // clicks; then on to the first palette's preview, and clicks again.
    bool entered = false;
    QPoint last;
    for (const int palette : {1, 0}) {
        SCOPED_TRACE(palette);
        PreviewCellLight& preview = *row.previews()[static_cast<std::size_t>(palette)];
        const QPoint point = preview.mapTo(&row, preview.rect().center());
        const QPoint halfway = entered ? (last + point) / 2 : point + QPoint(0, 4);
        for (const QPoint at : {halfway, point}) {
            const QPoint global = row.mapToGlobal(at);
            QCursor::setPos(global);
            if (!entered) {
                QEnterEvent enter{QPointF(at), QPointF(at), QPointF(global)};
                QApplication::sendEvent(&row, &enter);
                entered = true;
            }
            QMouseEvent move{QEvent::MouseMove, QPointF(at), QPointF(global), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier};
            QApplication::sendEvent(&row, &move);
        }
        last = point;
        QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, point);
        EXPECT_NEAR(row.value(), palette, 2 * pixel) << "the click chose a mix, or nothing";
        EXPECT_EQ(row.valueLabel().text(), QString::number(palette));
    }

    // The value button opens the palettes by their names; one without a
    // name reads "Palette".
    QTest::mousePress(&row.valueLabel(), Qt::LeftButton);
    QMenu* menu = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] { return (menu = testing::shownMenu()) != nullptr; }, 3000));
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    EXPECT_TRUE(titles.join('|').contains(QStringLiteral("Daylight"))) << titles.join('|').toStdString();
    EXPECT_TRUE(titles.join('|').contains(QStringLiteral("Palette"))) << titles.join('|').toStdString();
    menu->close();
    QTest::mouseRelease(&row.valueLabel(), Qt::LeftButton);
}

// A variable font file is one face of the library: its named instances
// still show as the family's instances, in the menu and on the slider.
TEST(AppDetailTabs, AVariableFilesNamedInstancesAreItsInstances)
{
    auto w = oneFontWorld("GlyphoraTestVariable.ttf", Detail::variations);
    DetailController* pane = openTheFont(*w);
    ASSERT_TRUE(pane);
    auto* tab = dynamic_cast<VariationController*>(pane->shownController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !tab->shownRows().empty(); }, 10000));
    VariationView& weight = *tab->shownRows().front();
    EXPECT_EQ(weight.slider().markers(), (std::vector<double>{100, 400, 900}));
    std::unique_ptr<QMenu> menu(weight.makeInstancesMenu(nullptr, false));
    QStringList names;
    for (QAction* action : menu->actions())
        if (action->data().isValid())
            names << action->text().section(QStringLiteral("  "), 0, 0);
    EXPECT_EQ(names, (QStringList{"Thin", "Regular", "Black"}));
}

// The header's corner offers the quick action of the overview's cells: a
// click on it collects the viewed font, or lets it go again; while a click
// on a cell collects, the corner's details action resizes the header.
TEST(AppDetailTabs, TheHeadersCornerCollectsTheViewedFont)
{
    for (const std::int64_t primary : {0, 1, 2}) {
        SCOPED_TRACE(primary);
        auto w = std::make_unique<AppLibraryWorld>(std::vector<std::string>{"GlyphoraTest-Regular.ttf"}, nullptr,
                                                   [primary] {
                                                       Preferences::shared().set(detailRawValue(Detail::info),
                                                                                 Preferences::preferredDetailContentView());
                                                       Preferences::shared().set(primary, Preferences::cellActionPrimary());
                                                   });
        DetailController* pane = openTheFont(*w);
        ASSERT_TRUE(pane);
        PreviewCell& cell = pane->header().preview();
        const bool collects = primary != 2;
        EXPECT_EQ(cell.action().type,
                  collects ? CellConfig::Action::ActionType::collect : CellConfig::Action::ActionType::details);
        const std::string id = w->library.fonts().front().id;
        const auto collected = [&] {
            const auto font = w->library.storage()->fontRepo()->font(id);
            return font && w->library.storage()->tagStorage()->font(*font, Tag::quickCollection());
        };
        ASSERT_FALSE(collected());

        const auto clickTheCorner = [&] {
            const QPoint corner(cell.width() - 10, cell.height() - 10);
            const QPoint global = cell.mapToGlobal(corner);
            QCursor::setPos(global);
            QEnterEvent enter{QPointF(corner), QPointF(corner), QPointF(global)};
            QApplication::sendEvent(&cell, &enter);
            QMouseEvent move{QEvent::MouseMove, QPointF(corner), QPointF(global), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier};
            QApplication::sendEvent(&cell, &move);
            QApplication::processEvents();
            QTest::mouseClick(&cell, Qt::LeftButton, Qt::NoModifier, corner);
        };
        const bool locked = pane->headerSizing().isExpandLocked;
        clickTheCorner();
        if (collects) {
            EXPECT_TRUE(testing::processEventsUntil(collected)) << "the click collected the font";
            EXPECT_TRUE(testing::processEventsUntil([&] { return cell.action().isActive; })) << "the corner shows it";
            QApplication::processEvents();
            clickTheCorner();
            EXPECT_TRUE(testing::processEventsUntil([&] { return !collected(); })) << "a second click lets it go";
            EXPECT_EQ(pane->headerSizing().isExpandLocked, locked) << "the header kept its size";
        } else {
            EXPECT_NE(pane->headerSizing().isExpandLocked, locked) << "the details action resizes the header";
            EXPECT_FALSE(collected());
        }
    }
}

// With the pane focused, the page keys move the Variables tab row by row:
// each brings the next (or previous) row's top just below the header, never
// the same row twice; End and Home go to the end and the top.
TEST(AppDetailTabs, PageKeysScrollTheVariablesTabRowByRow)
{
    auto w = oneFontWorld("GlyphoraTestOpticalColor.ttf", Detail::variations);
    w->window().resize(900, 560);
    DetailController* pane = openTheFont(*w);
    ASSERT_TRUE(pane);
    auto* tab = dynamic_cast<VariationController*>(pane->shownController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(testing::processEventsUntil([&] { return tab->shownRows().size() >= 3; }, 10000));
    QScrollBar& bar = *pane->body()->verticalScrollBar();
    testing::processEventsUntil([&] { return bar.maximum() > 100; }, 3000);
    testing::saveShot(w->window(), "appVariablesTab");
    ASSERT_TRUE(testing::processEventsUntil([&] { return bar.maximum() > 100; }, 3000))
        << "the rows overflow the body: " << bar.maximum();
    pane->setFocus();
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(pane, key);
        QApplication::processEvents();
        return bar.value();
    };
    const int first = press(Qt::Key_PageDown);
    EXPECT_GT(first, 0);
    const int second = press(Qt::Key_PageDown);
    EXPECT_GT(second, first) << "the second step moves on to the next row";
    press(Qt::Key_End);
    EXPECT_TRUE(testing::processEventsUntil([&] { return bar.value() == bar.maximum(); }, 3000))
        << bar.value() << " of " << bar.maximum();
    const int end = bar.value();
    EXPECT_LT(press(Qt::Key_PageUp), end);
    press(Qt::Key_Home);
    EXPECT_TRUE(testing::processEventsUntil([&] { return bar.value() == 0; }, 3000)) << bar.value();
}

// The family editor moves a font into a family its file does not name: the
// detail is titled with that family, not the one the file names.
TEST(AppDetailTabs, TheTitleIsTheFamilyTheFontWasMovedInto)
{
    auto w = oneFontWorld("GlyphoraTest-Regular.ttf", Detail::info);
    const auto fonts = w->library.fonts();
    ASSERT_EQ(fonts.size(), 1u);
    ASSERT_NE(fonts.front().familyName, "Brand Sans");
    Storage::FamilyRepo(w->library.storage()->store()->db()).store({{"Brand Sans", {fonts.front().id}}});

    DetailController* pane = openTheFont(*w);
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->title(), "Brand Sans");
}

} // namespace
} // namespace glyphora
