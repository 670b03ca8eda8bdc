// The Variations tab over fixture fonts: rows built from a real reading on
// the font action queue, the palette row first, the optical-size axis
// following the preview size, hidden axes, live hover previews and the CSS.

#include "detail/qt/VariationController.h"
#include "detail/qt/VariationView.h"

#include "DetailFixtureFonts.h"
#include "foundation/Preferences.h"
#include "foundation/TextHelpers.h"
#include "preview/qt/PreviewCellLight.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/controls/qt/Slider.h"

#include <QAbstractButton>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace glyphora;

namespace {

struct VariationTabRig {
    explicit VariationTabRig(const std::string& file, double pointSize = 30, std::vector<FontItem> siblings = {})
    {
        Preferences::shared().set<bool>(true, Preferences::variationsShowHiddenAxis());
        Preferences::shared().set<bool>(true, Preferences::variationsPreviewOnHover());
        DisplayConfig config;
        config.pointSize = pointSize;
        tab = std::make_unique<VariationController>(glyphora::testing::detailFixtureItem(file), config, std::move(siblings));
        tab->onChange = [this](const DisplayConfig& changed) { sent.push_back(changed); };
        tab->contentView()->resize(700, 600);
        tab->contentView()->show();
        loaded = glyphora::testing::waitUntil([&] { return tab->isLoaded(); });
    }

    std::vector<std::string> tags() const
    {
        std::vector<std::string> result;
        for (VariationView* row : tab->shownRows())
            result.push_back(row->variation().title());
        return result;
    }

    std::unique_ptr<VariationController> tab;
    std::vector<DisplayConfig> sent;
    bool loaded = false;
};

std::optional<double> axisValue(const DisplayConfig& config, const char* tag)
{
    for (const DisplayVariation& variation : config.variations)
        if (variation.id == fourCharCode(tag))
            return variation.value;
    return std::nullopt;
}

TEST(VariationTab, PaletteRowFirstAndOpticalSizeFollowsThePreviewSize)
{
    VariationTabRig rig("GlyphoraTestOpticalColor.ttf", 100);
    ASSERT_TRUE(rig.loaded);
    const auto& rows = rig.tab->allRows();
    ASSERT_EQ(rows.size(), 3u);
    // The palette row has no axis range of its own: 0 to the last palette.
    EXPECT_EQ(rows[0]->variation().maxValue(), 1);
    EXPECT_EQ(rows[0]->value(), 0);
    VariationView& opsz = *rows[1];
    VariationView& wght = *rows[2];
    // A preview size of 100 lies beyond the axis: the slider goes to its end.
    EXPECT_EQ(opsz.value(), 72);
    EXPECT_EQ(opsz.initialValue(), 72);
    EXPECT_EQ(opsz.slider().value(), 72);
    EXPECT_EQ(wght.value(), 400);
    ASSERT_FALSE(rig.sent.empty());
    EXPECT_EQ(axisValue(rig.sent.back(), "opsz"), 72);
    EXPECT_EQ(axisValue(rig.sent.back(), "wght"), 400);
    EXPECT_TRUE(rig.sent.back().palette.has_value());

    // Unmoved, the row follows a new size; once moved, only its initial value does.
    rig.tab->setPointSize(20);
    EXPECT_EQ(opsz.value(), 20);
    opsz.slider().setValue(40);
    rig.tab->setPointSize(8);
    EXPECT_EQ(opsz.value(), 40);
    EXPECT_EQ(opsz.initialValue(), 8);
    // The shot shows the previews once they have arrived (they render off the main thread).
    glyphora::testing::waitUntil([&] {
        for (VariationView* row : rows)
            for (PreviewCellLight* preview : row->previews())
                if (!preview->image())
                    return false;
        return true;
    }, std::chrono::milliseconds(3000));
    glyphora::testing::saveShot(*rig.tab->contentView(), "variations-tab-optical-color");
}

TEST(VariationTab, CopiesTheShownRowsAsSortedCSS)
{
    VariationTabRig rig("GlyphoraTestOpticalColor.ttf", 100);
    ASSERT_TRUE(rig.loaded);
    rig.tab->allRows()[0]->slider().setValue(1);
    rig.tab->copyCSS();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "@font-palette-values  --1 {\n"
              "  font-family: \"Glyphora Test Optical Color\";\n"
              "  base-palette: 1;\n"
              "}\n"
              "\n"
              "font-palette: --1;\n"
              "font-variation-settings: 'opsz' 72.0, 'wght' 400;");
}

TEST(VariationTab, FontsWithoutAdjustableParameters)
{
    struct Case {
        const char* file;
        std::size_t rows;
    };
    // A static face shows the message; a colour face with two palettes and no
    // axes shows one palette row.
    for (const Case c : std::vector<Case>{{"GlyphoraTest-Regular.ttf", 0}, {"GlyphoraTestColor-Regular.ttf", 1}}) {
        VariationTabRig rig(c.file);
        ASSERT_TRUE(rig.loaded) << c.file;
        EXPECT_EQ(rig.tab->allRows().size(), c.rows) << c.file;
        if (c.rows == 0) {
            EXPECT_EQ(rig.tab->messageTitle(), "No variables available");
            // No rows: the settings menu offers nothing.
            std::unique_ptr<QMenu> menu(rig.tab->makeSettingsMenu(nullptr));
            for (QAction* action : menu->actions())
                EXPECT_FALSE(action->isEnabled() && !action->isSeparator()) << action->text().toStdString();
            glyphora::testing::saveShot(*rig.tab->contentView(), "variations-tab-empty");
        } else {
            EXPECT_EQ(rig.tab->messageTitle(), "");
        }
    }
}

TEST(VariationTab, HiddenAxesLeaveRowsCopiesResetsAndConfigurations)
{
    VariationTabRig rig("GlyphoraTestVariableHidden.ttf");
    ASSERT_TRUE(rig.loaded);
    ASSERT_EQ(rig.tab->allRows().size(), 2u);
    VariationView& spacing = *rig.tab->allRows()[1];
    ASSERT_TRUE(spacing.variation().isHidden());
    spacing.slider().setValue(50);
    EXPECT_EQ(axisValue(rig.tab->currentConfig(), "SPAC"), 50);

    rig.tab->toggleSetting(Preferences::variationsShowHiddenAxis().name);
    EXPECT_FALSE(Preferences::shared().boolValue(Preferences::variationsShowHiddenAxis()));
    EXPECT_EQ(rig.tab->shownRows().size(), 1u);
    EXPECT_FALSE(spacing.isVisible());
    EXPECT_EQ(axisValue(rig.tab->currentConfig(), "SPAC"), std::nullopt);
    EXPECT_EQ(rig.tab->cssText(), "font-variation-settings: 'wght' 700;");
    rig.tab->resetAll();
    EXPECT_EQ(spacing.value(), 50) << "a hidden row is not reset";

    // Shown again, the row comes back with its value, without a rebuild.
    rig.tab->toggleSetting(Preferences::variationsShowHiddenAxis().name);
    EXPECT_EQ(rig.tab->shownRows().size(), 2u);
    EXPECT_EQ(rig.tab->allRows()[1], &spacing);
    EXPECT_EQ(rig.tab->cssText(), "font-variation-settings: 'wght' 700, 'SPAC' 50;");
}

TEST(VariationTab, SettingsMenuShowsAndTogglesThePreferences)
{
    VariationTabRig rig("GlyphoraTestVariableHidden.ttf");
    ASSERT_TRUE(rig.loaded);
    Preferences::shared().set<bool>(false, Preferences::variationsPreviewOnHover());
    std::unique_ptr<QMenu> menu(rig.tab->makeSettingsMenu(nullptr));
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isChecked());
    EXPECT_TRUE(actions[2]->isSeparator());
    actions[0]->trigger();
    EXPECT_TRUE(Preferences::shared().boolValue(Preferences::variationsPreviewOnHover()));
}

// The rows take 80 % of the tab's width, within 300 … 600, and follow a
// resize of the window at once; the Options button is an icon that still
// reads its name.
TEST(VariationTab, RowsFollowTheWidthAndTheOptionsButtonIsAnIcon)
{
    VariationTabRig rig("GlyphoraTestVariableHidden.ttf");
    ASSERT_TRUE(rig.loaded);
    VariationView& row = *rig.tab->shownRows().front();
    for (const auto& [width, expected] : std::vector<std::pair<int, int>>{{500, 400}, {1000, 600}, {300, 300}, {700, 560}}) {
        rig.tab->contentView()->resize(width, 600);
        EXPECT_TRUE(glyphora::testing::waitUntil([&] { return row.width() == expected; }))
            << width << ": " << row.width();
    }

    auto* options = dynamic_cast<ColorButton*>(rig.tab->auxiliaryView()->findChild<QAbstractButton*>());
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->text().isEmpty());
    EXPECT_FALSE(options->shownImage().isNull()) << "no icon";
    EXPECT_EQ(options->accessibleName(), QStringLiteral("Options"));
}

// The Options button sits at the bottom right of the tab: its menu opens
// inside the window (above the button, its right edge within the window's),
// not hanging out of it over whatever lies beside.
TEST(VariationTab, TheOptionsMenuOpensInsideTheWindow)
{
    VariationTabRig rig("GlyphoraTestVariableHidden.ttf");
    ASSERT_TRUE(rig.loaded);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addStretch(1);
    layout->addWidget(rig.tab->auxiliaryView());
    window.setGeometry(200, 150, 360, 420);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* options = rig.tab->auxiliaryView()->findChild<QAbstractButton*>();
    ASSERT_TRUE(options);
    emit options->pressed();
    QMenu* menu = nullptr;
    ASSERT_TRUE(glyphora::testing::waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<QMenu*>(widget); shown && shown->isVisible())
                menu = shown;
        return menu != nullptr;
    }));
    const QRect inside = window.frameGeometry();
    const QRect shown = menu->geometry();
    EXPECT_TRUE(inside.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                        << shown.height() << " in " << inside.x() << "," << inside.y() << " "
                                        << inside.width() << "x" << inside.height();
    EXPECT_LE(shown.bottom(), options->mapToGlobal(QPoint(0, 0)).y());
    menu->close();
}

// Hover reports come from the row's hover manager; here the test gives them.
TEST(VariationRow, LeavingAHoveredSliderRestoresItsValue)
{
    VariationTabRig rig("GlyphoraTestVariableHidden.ttf");
    ASSERT_TRUE(rig.loaded);
    VariationView& weight = *rig.tab->allRows()[0];
    std::vector<double> reported;
    weight.onChange = [&](double value) { reported.push_back(value); };
    const QRect slider = weight.slider().QWidget::geometry();
    ASSERT_GT(slider.width(), 100);

    weight.hoverStateChanged(HoverState::hovering(HoverState::Modifier::none));
    EXPECT_EQ(weight.confirmedValue(), 700);
    weight.hoverMoved(QPointF(slider.left() + slider.width() * 0.25, slider.center().y()));
    weight.hoverMoved(QPointF(slider.left() + slider.width() * 0.5, slider.center().y()));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_LT(reported[0], reported[1]);
    EXPECT_NE(weight.value(), 700);

    weight.hoverStateChanged(HoverState::normal());
    EXPECT_EQ(weight.value(), 700);
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported.back(), 700);

    // With live previews off the value stays while hovering.
    Preferences::shared().set<bool>(false, Preferences::variationsPreviewOnHover());
    reported.clear();
    weight.hoverStateChanged(HoverState::hovering(HoverState::Modifier::none));
    weight.hoverMoved(QPointF(slider.left() + slider.width() * 0.1, slider.center().y()));
    EXPECT_TRUE(weight.isHoveringInRange());
    EXPECT_TRUE(reported.empty());
    weight.hoverStateChanged(HoverState::normal());
    EXPECT_TRUE(reported.empty());
}

// A click ends in a confirmed value with the pointer still over the slider:
// the next click at another point, without leaving the row, moves it again.
TEST(VariationRow, ASecondClickOnTheSameSliderMovesIt)
{
    VariationTabRig rig("GlyphoraTestVariableHidden.ttf");
    ASSERT_TRUE(rig.loaded);
    QWidget* window = rig.tab->contentView()->window();
    QApplication::setActiveWindow(window);
    VariationView& weight = *rig.tab->allRows()[0];
    const QRect slider = weight.slider().QWidget::geometry();
    ASSERT_GT(slider.width(), 100);
    const auto at = [&](double fraction) {
        return QPoint(slider.left() + int(slider.width() * fraction), slider.center().y());
    };

    QTest::mouseMove(&weight, at(0.2));
    QTest::mouseMove(&weight, at(0.25));
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return weight.isHoveringInRange(); }));
    QTest::mousePress(&weight, Qt::LeftButton, Qt::NoModifier, at(0.25));
    QTest::mouseRelease(&weight, Qt::LeftButton, Qt::NoModifier, at(0.25));
    const double first = weight.value();
    EXPECT_EQ(weight.confirmedValue(), first);

    for (const double fraction : {0.75, 0.5}) {
        const double before = weight.value();
        QTest::mousePress(&weight, Qt::LeftButton, Qt::NoModifier, at(fraction));
        QTest::mouseRelease(&weight, Qt::LeftButton, Qt::NoModifier, at(fraction));
        EXPECT_NE(weight.value(), before) << fraction;
        EXPECT_EQ(weight.confirmedValue(), weight.value()) << fraction;
    }
    EXPECT_GT(weight.value(), first);
}

TEST(VariationRow, InstancesMenuPreviewsAndRestores)
{
    // The family's two variable files offer their named instances: Caption
    // and Regular at weight 400 and Display Bold at 700 in the first, Thin
    // Tight at 100, its Bold at 700 and Black Loose at 900 in the second.
    VariationTabRig rig("GlyphoraTestOpticalColor.ttf", 12,
                        {glyphora::testing::detailFixtureItem("GlyphoraTestOpticalColor.ttf"),
                         glyphora::testing::detailFixtureItem("GlyphoraTestVariableHidden.ttf")});
    ASSERT_TRUE(rig.loaded);
    VariationView& weight = *rig.tab->allRows()[2];
    EXPECT_EQ(weight.slider().markers(), (std::vector<double>{100, 400, 700, 900}));
    std::unique_ptr<QMenu> menu(weight.makeInstancesMenu(nullptr, true));
    QAction* bold = nullptr;
    for (QAction* action : menu->actions())
        if (action->data().isValid() && action->data().toDouble() == 700)
            bold = action;
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->data().toDouble(), 700);
    emit menu->hovered(bold);
    EXPECT_EQ(weight.value(), 700);
    // The copy item is no instance: highlighting it returns to the initial value.
    emit menu->hovered(menu->actions().back());
    EXPECT_EQ(weight.value(), 400);
    bold->trigger();
    EXPECT_EQ(weight.value(), 700);
    EXPECT_EQ(weight.currentCSS()->second, "font-variation-settings: 'wght' 700;");

    std::unique_ptr<QMenu> context(weight.makeContextMenu(nullptr));
    QAction* reset = context->actions()[2];
    EXPECT_TRUE(reset->text().startsWith("Reset"));
    reset->trigger();
    EXPECT_EQ(weight.value(), 400);
}

// The instances menu shows each item's tip (the faces standing there), and
// a highlight that leaves every item returns the slider to where it was.
TEST(VariationRow, InstancesMenuTipsAndLeavingEveryItem)
{
    VariationTabRig rig("GlyphoraTestVariable.ttf", 30, {glyphora::testing::detailFixtureItem("GlyphoraTestVariable.ttf")});
    ASSERT_TRUE(rig.loaded);
    VariationView& weight = *rig.tab->allRows()[0];
    std::unique_ptr<QMenu> menu(weight.makeInstancesMenu(nullptr, true));
    EXPECT_TRUE(menu->toolTipsVisible());
    QAction* black = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith("Black"))
            black = action;
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->toolTip(), QStringLiteral("Black"));

    menu->popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    const double before = weight.value();
    menu->setActiveAction(black);
    emit menu->hovered(black);
    EXPECT_EQ(weight.value(), 900);
    // The pointer moves off the items, onto the menu's margin, then out.
    menu->setActiveAction(nullptr);
    QTest::mouseMove(menu.get(), QPoint(menu->width() - 1, menu->height() - 1));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(menu.get(), &leave);
    EXPECT_EQ(weight.value(), before);
    menu->close();
}

TEST(VariationRow, PreviewPositionsAndValues)
{
    EXPECT_EQ(VariationView::previewPositions(5, false), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(VariationView::previewPositions(3, true), (std::vector<double>{1, 0.5, 0}));
    EXPECT_EQ(VariationView::previewPositions(1, false), (std::vector<double>{0}));
    EXPECT_EQ(VariationView::previewPositions(1, true), (std::vector<double>{1}));
    EXPECT_TRUE(VariationView::previewPositions(0, false).empty());
    EXPECT_EQ(VariationView::previewValue(100, 900, 2, 5), 500);
    EXPECT_EQ(VariationView::previewValue(100, 900, 0, 1), 100);
    EXPECT_EQ(VariationView::previewValue(5, 5, 3, 5), 5);
}

} // namespace
