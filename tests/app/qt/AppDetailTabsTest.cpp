// The detail's tabs in the program, used as a person uses them: Escape
// after a click in the Info tab's text, a feature switched in the Features
// tab as the Typography menu shows it and as Reset to Defaults clears it,
// and the colour row of the Variations tab with its palettes' names.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "ProgramSweep.h"
#include "app/AppCoordinator.h"
#include "app/qt/ShellMainWindow.h"
#include "detail/qt/DetailController.h"
#include "detail/qt/DetailInfoController.h"
#include "detail/qt/DetailInfoView.h"
#include "detail/qt/FeatureController.h"
#include "detail/qt/InformationTable.h"
#include "detail/qt/VariationController.h"
#include "detail/qt/VariationView.h"
#include "navigation/Router.h"
#include "preview/qt/PreviewCellLight.h"
#include "ui/SliderGeometry.h"
#include "ui/qt/ColorButton.h"
#include "ui/qt/IndicatorHeaderView.h"
#include "ui/qt/Label.h"
#include "ui/qt/Slider.h"
#include "window/MainMenuLayout.h"
#include "window/OverviewCoordinator.h"
#include "window/ToolsController.h"
#include "window/qt/MainContentMenus.h"
#include "window/qt/MainMenu.h"
#include "window/qt/ToolsBar.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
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

} // namespace
} // namespace glyphora
