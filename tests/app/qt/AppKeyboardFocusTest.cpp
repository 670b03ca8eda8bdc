// The main window with the keyboard alone. Tab walks the sidebar, the
// toolbar's controls with the search field last, and the content on top
// (the fonts, or a font's detail), then comes back to the sidebar, and
// Shift+Tab walks the same stops backwards; F6 and Shift+F6 jump from pane to
// pane; a click on a sidebar row leaves the arrow keys to the sidebar. Every
// control of the window that can take the focus has a name a screen reader
// can read, and each toolbar control shows that it has the focus in every
// theme.

#include "AppLibraryWorld.h"
#include "AppThemeFixture.h"
#include "app/qt/ApplicationTheme.h"
#include "app/qt/SidebarPane.h"
#include "navigation/Router.h"
#include "detail/qt/DetailController.h"
#include "lists/FontListDelegate.h"
#include "lists/Overview.h"
#include "lists/qt/GridController.h"
#include "qt/SaveShot.h"
#include "ui/theme/DisplayTheme.h"
#include "ui/theme/Theme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/base/qt/AccessibleNames.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/controls/qt/ContainerCountButton.h"
#include "ui/theme/qt/FocusRing.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "ui/theme/qt/LegibleColours.h"
#include "ui/theme/qt/LegibleIndicatorStyle.h"
#include "ui/panels/qt/SizeSliderController.h"
#include "window/qt/FocusPanes.h"
#include "window/qt/OverviewGridController.h"
#include "window/qt/RouteView.h"
#include "window/qt/ToolsBar.h"

#include <QApplication>
#include <QVariantAnimation>
#include <QDBusConnection>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace glyphora {
namespace {

std::string describe(const QWidget* widget)
{
    if (!widget)
        return "nothing";
    QWidget& shown = const_cast<QWidget&>(*widget);
    return std::string(widget->metaObject()->className()) + " '" + widget->objectName().toStdString() + "' \"" +
           accessiblenames::spokenName(shown).toStdString() + "\"";
}

std::string describe(const std::vector<QWidget*>& widgets)
{
    std::string text;
    for (const QWidget* widget : widgets)
        text += "\n  " + describe(widget);
    return text;
}

// Activates the window, as a click on it would.
void activate(QWidget& window)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    testing::processEventsUntil([&] { return QApplication::activeWindow() == &window; }, 3000);
}

void press(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : &window, Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

// The widgets the focus visits, one Tab (or Shift+Tab) at a time, from the
// focused one until it comes back to it; it stops early at a widget it
// visited already, or at none.
std::vector<QWidget*> walk(QWidget& window, bool forward)
{
    std::vector<QWidget*> stops{QApplication::focusWidget()};
    for (int step = 0; step < 100; ++step) {
        press(window, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        QWidget* now = QApplication::focusWidget();
        if (now == stops.front())
            return stops;
        const bool again = std::find(stops.begin(), stops.end(), now) != stops.end();
        stops.push_back(now);
        if (!now || again)
            break;
    }
    ADD_FAILURE() << "Tab never came back to where it started:" << describe(stops);
    return stops;
}

class AppKeyboardFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        Overview::save(Overview::Display::grid, Preferences::shared());
        world_ = std::make_unique<AppLibraryWorld>();
        activate(world_->window());
        ASSERT_TRUE(testing::processEventsUntil([&] { return grid() && !gridView()->visibleCells().empty(); }));
        ASSERT_TRUE(testing::processEventsUntil([&] { return world_->row(Tag::manual()) >= 0; }));
    }
    void TearDown() override { world_.reset(); }

    AppLibraryWorld& w() { return *world_; }
    MainWindow& window() { return w().window(); }
    ToolsBar& tools() { return w().factory->mainWindow()->tools(); }
    QWidget& sidebar() { return w().factory->mainWindow()->sidebarPane(); }
    OverviewGridController* grid()
    {
        return dynamic_cast<OverviewGridController*>(w().coordinator->overviewCoordinator()->overview->controller().get());
    }
    GridView* gridView() { return grid() ? &grid()->gridController().gridView() : nullptr; }
    DetailController* detail() { return dynamic_cast<DetailController*>(w().coordinator->router()->top().get()); }

    // Opens the detail of the first font shown, as a double click does.
    void openDetail()
    {
        QWidget& cell = gridView()->visibleCells().front()->view();
        QTest::mouseDClick(&cell, Qt::LeftButton, Qt::NoModifier, cell.rect().center(),
                           QApplication::doubleClickInterval() + 100);
        ASSERT_TRUE(testing::processEventsUntil([&] { return detail() && detail()->currentDetail().has_value(); }));
        ASSERT_TRUE(testing::processEventsUntil([&] { return detail()->isVisible() && !gridView()->isVisible(); }));
        // The pane grows out of the cell: until its move ends, its header's
        // tabs lie partly outside it, where neither a click nor Tab reaches.
        ASSERT_TRUE(testing::processEventsUntil([&] {
            const auto* routes = window().findChild<RouteView*>();
            return routes && routes->findChildren<QVariantAnimation*>().isEmpty();
        }));
        activate(window());
    }

    // Which pane holds the widget: "sidebar", "toolbar", "fonts", "detail" or "elsewhere".
    std::string paneOf(const QWidget* widget)
    {
        auto holds = [&](const QWidget* pane) { return pane && (pane == widget || pane->isAncestorOf(widget)); };
        if (holds(&sidebar()))
            return "sidebar";
        if (holds(&tools()))
            return "toolbar";
        if (holds(gridView()) && gridView()->isVisible())
            return "fonts";
        if (holds(detail()))
            return "detail";
        return "elsewhere";
    }

    // Whether the sidebar's outline shows some of itself inside its parents
    // (the sidebar slides shut into a parent of no width).
    bool sidebarShown()
    {
        QRect area = w().outline().rect();
        for (QWidget* at = &w().outline(); at != &window(); at = at->parentWidget())
            area = area.translated(at->pos()) & at->parentWidget()->rect();
        return w().outline().isVisible() && !area.isEmpty();
    }

    // The toolbar's controls in the row's order, as Tab reaches them; the
    // search field is off over a font's detail.
    std::vector<QWidget*> toolbarControls()
    {
        SizeSliderController& sliders = *tools().sliderController();
        std::vector<QWidget*> controls{tools().sidebarButton(), tools().viewButton(), tools().previewToggle()};
        if (tools().viewOptionsButton()->isVisible())
            controls.push_back(tools().viewOptionsButton());
        for (QWidget* control : {static_cast<QWidget*>(sliders.toggleButton()), static_cast<QWidget*>(sliders.sizeSlider()),
                                 static_cast<QWidget*>(tools().quickCollectionToggle())})
            controls.push_back(control);
        if (tools().searchField()->isEnabled())
            controls.push_back(tools().searchField());
        return controls;
    }

    // Walks from the sidebar's outline forward and back, checking the order
    // of the panes and of the toolbar's controls, and that the stop after
    // the search field is the content's.
    void expectTabWalksThePanes(const std::string& content)
    {
        w().outline().setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(w().outline().hasFocus());
        // A pane that has just opened may still be settling (its header's
        // controls and its tab's view become reachable as its reveal ends):
        // both walks are read again until Shift+Tab visits the stops Tab
        // visits, the other way round.
        std::vector<QWidget*> forward;
        std::vector<QWidget*> backward;
        const bool sameBothWays = testing::processEventsUntil([&] {
            w().outline().setFocus(Qt::OtherFocusReason);
            forward = walk(window(), true);
            w().outline().setFocus(Qt::OtherFocusReason);
            backward = walk(window(), false);
            std::reverse(backward.begin() + 1, backward.end());
            return backward == forward;
        });
        EXPECT_TRUE(sameBothWays) << "backwards:" << describe(backward) << "\nforwards:" << describe(forward);
        std::vector<std::string> panes;
        std::vector<QWidget*> toolbar;
        for (QWidget* stop : forward) {
            EXPECT_FALSE(accessiblenames::spokenName(*stop).isEmpty()) << describe(stop);
            const std::string pane = paneOf(stop);
            if (panes.empty() || panes.back() != pane)
                panes.push_back(pane);
            if (pane == "toolbar")
                toolbar.push_back(stop);
        }
        EXPECT_EQ(panes, (std::vector<std::string>{"sidebar", "toolbar", content})) << describe(forward);
        EXPECT_EQ(toolbar, toolbarControls()) << describe(toolbar);
        const auto last = std::find(forward.begin(), forward.end(), toolbarControls().back());
        ASSERT_NE(last, forward.end());
        ASSERT_NE(last + 1, forward.end());
        EXPECT_EQ(paneOf(*(last + 1)), content) << describe(*(last + 1));
        if (content == "fonts") {
            EXPECT_EQ(*(last + 1), gridView());
        } else {
            // Each of the detail's tabs is a stop of its own.
            QStringList spoken;
            for (QWidget* stop : forward)
                spoken << accessiblenames::spokenName(*stop);
            for (const char* tab : {"Preview Styles", "List Styles", "Characters", "Text", "Features", "Variables", "Info"})
                EXPECT_TRUE(spoken.contains(QString::fromUtf8(tab))) << tab << describe(forward);
        }
    }

    // Every widget of the window that can take the focus, shown or not, has
    // a name; `where` tells the state in a failure.
    void expectEveryFocusableControlNamed(const std::string& where)
    {
        int checked = 0;
        for (QWidget* widget : window().findChildren<QWidget*>()) {
            if (widget->isWindow() || widget->focusPolicy() == Qt::NoFocus || widget->focusProxy())
                continue;
            ++checked;
            EXPECT_FALSE(accessiblenames::spokenName(*widget).isEmpty())
                << where << ": " << describe(widget) << " in " << describe(widget->parentWidget()) << " in "
                << paneOf(widget);
        }
        EXPECT_GT(checked, 10) << where;
    }

private:
    std::unique_ptr<AppLibraryWorld> world_;
};

TEST_F(AppKeyboardFocus, TabWalksTheSidebarToolbarAndContentInOrderAndBack)
{
    expectTabWalksThePanes("fonts");
    // The search field takes Tab only to complete a tag it offers: without
    // one chosen, Tab leaves it for the fonts, Shift+Tab for the control before.
    tools().searchField()->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(tools().searchField(), QStringLiteral("cafe"));
    press(window(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), gridView()) << describe(QApplication::focusWidget());
    tools().searchField()->setFocus(Qt::OtherFocusReason);
    press(window(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), tools().quickCollectionToggle()) << describe(QApplication::focusWidget());

    // The typed search lands after its pause and shows the overview again:
    // the detail is opened over the list it made, the one family cell of
    // Glyphora Test Café (the four cells of the list before show at first).
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return !w().coordinator->overviewCoordinator()->overview->filters().empty(); }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return gridView() && gridView()->visibleCells().size() == 1; }))
        << w().shownTexts().join(" | ").toStdString() << " cells: " << gridView()->visibleCells().size();
    ASSERT_NO_FATAL_FAILURE(openDetail());
    expectTabWalksThePanes("detail");
}

TEST_F(AppKeyboardFocus, F6AndShiftF6JumpFromPaneToPane)
{
    gridView()->setFocus(Qt::OtherFocusReason);
    struct Jump {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::string pane;
    };
    // From the fonts: round to the sidebar, the toolbar, the fonts, and back.
    const Jump jumps[] = {
        {Qt::Key_F6, Qt::NoModifier, "sidebar"},      {Qt::Key_F6, Qt::NoModifier, "toolbar"},
        {Qt::Key_F6, Qt::NoModifier, "fonts"},        {Qt::Key_F6, Qt::ShiftModifier, "toolbar"},
        {Qt::Key_F6, Qt::ShiftModifier, "sidebar"},   {Qt::Key_F6, Qt::ShiftModifier, "fonts"},
    };
    for (const Jump& jump : jumps) {
        press(window(), jump.key, jump.modifiers);
        EXPECT_EQ(paneOf(QApplication::focusWidget()), jump.pane) << describe(QApplication::focusWidget());
    }
    // Each pane is entered where the focus last was in it.
    EXPECT_EQ(QApplication::focusWidget(), gridView());
    press(window(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), tools().sidebarButton()) << describe(QApplication::focusWidget());
    press(window(), Qt::Key_Tab);
    press(window(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), tools().previewToggle()) << describe(QApplication::focusWidget());
    press(window(), Qt::Key_F6);
    press(window(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), tools().previewToggle()) << describe(QApplication::focusWidget());

    // A hidden sidebar is passed over.
    tools().sidebarButton()->click();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !sidebarShown(); }));
    gridView()->setFocus(Qt::OtherFocusReason);
    press(window(), Qt::Key_F6);
    EXPECT_EQ(paneOf(QApplication::focusWidget()), "toolbar") << describe(QApplication::focusWidget());
    tools().sidebarButton()->click();
    ASSERT_TRUE(testing::processEventsUntil([&] { return sidebarShown(); }));

    // Over a font's detail, the detail is the content pane.
    ASSERT_NO_FATAL_FAILURE(openDetail());
    w().outline().setFocus(Qt::OtherFocusReason);
    press(window(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(paneOf(QApplication::focusWidget()), "detail") << describe(QApplication::focusWidget());
    press(window(), Qt::Key_F6);
    EXPECT_EQ(paneOf(QApplication::focusWidget()), "sidebar") << describe(QApplication::focusWidget());
}

TEST_F(AppKeyboardFocus, CtrlFMovesTheFocusToTheSearchFieldWhereItSearches)
{
    QWidget* field = tools().searchField();
    ASSERT_TRUE(field);
    const auto inField = [field] {
        QWidget* focused = QApplication::focusWidget();
        return focused && (focused == field || field->isAncestorOf(focused));
    };
    for (QWidget* start : {static_cast<QWidget*>(gridView()), static_cast<QWidget*>(&w().outline())}) {
        start->setFocus(Qt::OtherFocusReason);
        ASSERT_FALSE(inField()) << describe(QApplication::focusWidget());
        press(window(), Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(inField()) << "from " << describe(start) << ": " << describe(QApplication::focusWidget());
    }
    // Over a font's detail the field stays on (what it finds shows on the
    // overview). The Characters tab has a search field of its own, which
    // Ctrl+F reaches there; over a tab without one it moves to the toolbar's.
    ASSERT_NO_FATAL_FAILURE(openDetail());
    ASSERT_TRUE(field->isEnabled());
    detail()->showTab(DetailTab::characters);
    ASSERT_TRUE(testing::processEventsUntil([&] { return detail()->currentDetail() == DetailTab::characters; }));
    w().outline().setFocus(Qt::OtherFocusReason);
    press(window(), Qt::Key_F, Qt::ControlModifier);
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused && focused->objectName() == QStringLiteral("CharactersSearch") && detail()->isAncestorOf(focused))
        << describe(focused);
    detail()->showTab(DetailTab::info);
    ASSERT_TRUE(testing::processEventsUntil([&] { return detail()->currentDetail() == DetailTab::info; }));
    w().outline().setFocus(Qt::OtherFocusReason);
    press(window(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(inField()) << "over the detail: " << describe(QApplication::focusWidget());
}

TEST_F(AppKeyboardFocus, AClickOnASidebarRowLeavesTheArrowKeysToTheSidebar)
{
    gridView()->setFocus(Qt::OtherFocusReason);
    w().click(Tag::all());
    EXPECT_TRUE(w().outline().hasFocus()) << describe(QApplication::focusWidget());
    const int all = w().row(Tag::all());
    ASSERT_EQ(w().outline().selectedRowNumbers(), std::set<int>{all});
    press(window(), Qt::Key_Down);
    const std::set<int> selected = w().outline().selectedRowNumbers();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_GT(*selected.begin(), all);
    const auto node = w().outline().sidebarModel()->node(w().outline().indexForRow(*selected.begin()));
    ASSERT_TRUE(node && node->tag());
    EXPECT_EQ(w().shownTags(), std::vector<Tag>{*node->tag()});
    press(window(), Qt::Key_Up);
    EXPECT_EQ(w().outline().selectedRowNumbers(), std::set<int>{all});
    EXPECT_EQ(w().shownTags(), std::vector<Tag>{Tag::all()});
}

TEST_F(AppKeyboardFocus, EveryFocusableControlHasAName)
{
    expectEveryFocusableControlNamed("grid");
    // The toolbar's other states: the tracking slider, the view options.
    tools().sliderController()->toggleButton()->click();
    expectEveryFocusableControlNamed("tracking");
    tools().sliderController()->toggleButton()->click();

    ASSERT_NO_FATAL_FAILURE(openDetail());
    for (const DetailTab tab : {DetailTab::info, DetailTab::text, DetailTab::characters, DetailTab::features,
                                DetailTab::variations, DetailTab::familyPreview, DetailTab::familyList}) {
        detail()->showTab(tab);
        QCoreApplication::processEvents();
        expectEveryFocusableControlNamed("detail tab " + std::to_string(int(tab)));
    }
}

} // namespace

// The ring of the keyboard focus on each toolbar control, in each theme:
// the control with the focus differs from itself without, and what differs
// reads on the toolbar: legible by the theme's rule, or, as drawn, at the
// contrast the high-contrast themes promise their text.
class AppFocusMarks : public testing::AppThemeTest {};

namespace {
bool marksOn(const QColor& pixel, const QColor& background)
{
    return isLegibleOn(pixel, background) ||
           colorcontrast::contrastRatio(toSRGB(pixel), toSRGB(background)) >= highContrastTextRatio;
}
} // namespace

TEST_F(AppFocusMarks, EveryToolbarControlShowsTheFocusInEveryTheme)
{
    AppLibraryWorld world(testing::TemporaryLibrary::defaultFonts(), manager());
    activate(world.window());
    ToolsBar& tools = world.factory->mainWindow()->tools();
    SizeSliderController& sliders = *tools.sliderController();
    const std::vector<QWidget*> controls{tools.sidebarButton(), tools.viewButton(), tools.previewToggle(),
                                         sliders.toggleButton(),  sliders.sizeSlider(), tools.quickCollectionToggle(),
                                         tools.searchField()};
    using Style = DisplayTheme::Style;
    const std::pair<Style, const char*> styles[] = {
        {Style::day, "light"}, {Style::night, "dark"}, {Style::systemLight, "highContrastLight"},
        {Style::systemDark, "highContrastDark"}};
    for (const auto& [style, name] : styles) {
        manager()->set(ThemeManager::ThemeSetting::persistent(style));
        QCoreApplication::processEvents();
        for (QWidget* control : controls) {
            SCOPED_TRACE(std::string(name) + " " + describe(control));
            world.outline().setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            const QImage without = testing::shownInWindow(*control);
            control->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(control->hasFocus());
            QCoreApplication::processEvents();
            const QImage with = testing::shownInWindow(*control);
            ASSERT_EQ(with.size(), without.size());
            const QColor background = focusring::backgroundOf(*control);
            int marked = 0;
            for (int y = 0; y < with.height(); ++y)
                for (int x = 0; x < with.width(); ++x)
                    if (with.pixel(x, y) != without.pixel(x, y) && marksOn(with.pixelColor(x, y), background))
                        ++marked;
            // A line along at least a side of the control.
            EXPECT_GE(marked, std::min(with.width(), with.height())) << "background " << background.name().toStdString();
            testing::saveShot(tools, QStringLiteral("focus-%1-%2").arg(QString::fromLatin1(name)).arg(
                                         std::find(controls.begin(), controls.end(), control) - controls.begin()));
        }
        // The sidebar marks the row the keys act on while it has the focus.
        SCOPED_TRACE(std::string(name) + " sidebar");
        QWidget* rows = world.outline().viewport();
        tools.searchField()->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        const QImage without = testing::shownInWindow(*rows);
        world.outline().setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(world.outline().hasFocus());
        QCoreApplication::processEvents();
        const QImage with = testing::shownInWindow(*rows);
        ASSERT_EQ(with.size(), without.size());
        const QColor background = focusring::backgroundOf(*rows);
        int marked = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y) && marksOn(with.pixelColor(x, y), background))
                    ++marked;
        EXPECT_GE(marked, 40) << "background " << background.name().toStdString();
        testing::saveShot(*rows, QStringLiteral("focus-%1-sidebar").arg(QString::fromLatin1(name)));
    }
}

} // namespace glyphora
