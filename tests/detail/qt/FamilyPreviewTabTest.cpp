// The family previews tab over a temporary library: its own size from the
// footer's slider, no axis settings, the pane's font selected and the
// marking of the fonts that actions target.

#include "detail/qt/DetailFamilyPreviewController.h"

#include "foundation/Preferences.h"
#include "library/Container.h"
#include "library/MainStorage.h"
#include "preview/qt/PreviewGridCell.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "qt/TemporaryLibrary.h"
#include "ui/grid/qt/GridView.h"
#include "ui/controls/qt/Slider.h"
#include "lists/GridSelection.h"
#include "lists/qt/GridController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace glyphora;

namespace {

struct FamilyTabRig {
    glyphora::testing::TemporaryLibrary library;
    std::shared_ptr<Container> container = library.storage()->makeContainer(Tag::all());
    DetailFamilyPreviewController tab{container, nullptr};

    FamilyTabRig()
    {
        tab.contentView()->resize(600, 700);
        tab.contentView()->show();
        DisplayConfig config;
        config.content = DisplayContent::text("Hamburg");
        config.setVariation(DisplayVariation{0x77676874, 900});
        tab.show(config);
        glyphora::testing::waitUntil([&] { return !tab.gridController().gridView().visibleCells().empty(); });
    }

    std::vector<PreviewGridCell*> cells() const
    {
        std::vector<PreviewGridCell*> result;
        for (GridCell* cell : tab.gridController().gridView().visibleCells())
            result.push_back(dynamic_cast<PreviewGridCell*>(&cell->view()));
        return result;
    }
};

TEST(FamilyPreviewTab, SizeComesFromItsOwnSliderAndNeverShowsAxes)
{
    Preferences::shared().set<std::int64_t>(44, Preferences::previewSizeDetailFamily());
    FamilyTabRig rig;
    ASSERT_FALSE(rig.cells().empty());
    EXPECT_EQ(rig.tab.displayConfig().pointSize, 44);
    EXPECT_TRUE(rig.tab.displayConfig().variations.empty());
    EXPECT_TRUE(rig.tab.gridController().dataSource().displayConfig().variations.empty());
    EXPECT_EQ(rig.tab.gridController().dataSource().displayConfig().pointSize, 44);

    // The size shown already: no reload.
    const int reloads = rig.tab.reloadCount();
    rig.tab.sizeMagnifier().setRawValue(44);
    EXPECT_EQ(rig.tab.reloadCount(), reloads);

    rig.tab.slider().setValue(rig.tab.sizeMagnifier().position(96));
    EXPECT_EQ(rig.tab.displayConfig().pointSize, 96);
    EXPECT_EQ(rig.tab.reloadCount(), reloads + 1);
    EXPECT_EQ(Preferences::shared().integer(Preferences::previewSizeDetailFamily()), 96);

    // A new pane configuration keeps the tab's size and drops its axes.
    DisplayConfig pane;
    pane.pointSize = 12;
    pane.setVariation(DisplayVariation{0x77676874, 100});
    rig.tab.update(pane);
    EXPECT_EQ(rig.tab.displayConfig().pointSize, 96);
    EXPECT_TRUE(rig.tab.gridController().dataSource().displayConfig().variations.empty());
    // The shot shows the samples once they have arrived (they render off the main thread).
    glyphora::testing::waitUntil([&] {
        for (PreviewGridCell* cell : rig.cells())
            if (!cell->image())
                return false;
        return true;
    }, std::chrono::milliseconds(3000));
    glyphora::testing::saveShot(*rig.tab.contentView(), "family-previews-tab");
}

TEST(FamilyPreviewTab, SelectsThePanesFontAndMarksTargets)
{
    FamilyTabRig rig;
    const auto cells = rig.cells();
    ASSERT_GE(cells.size(), 3u);
    const ManagedFont second = rig.container->managed(1);
    rig.tab.selectFont(second);
    EXPECT_TRUE(rig.tab.gridController().selection().isSelected(1));
    EXPECT_FALSE(rig.tab.gridController().selection().isSelected(0));

    rig.tab.highlight(CellConfig::Highlight::regular, {rig.container->managed(0), rig.container->managed(2)});
    EXPECT_EQ(cells[0]->highlight(), CellConfig::Highlight::regular);
    EXPECT_EQ(cells[1]->highlight(), CellConfig::Highlight::none);
    EXPECT_EQ(cells[2]->highlight(), CellConfig::Highlight::regular);

    // Another look goes to the marked cells only.
    rig.tab.highlight(CellConfig::Highlight::primaryFlash, {});
    EXPECT_EQ(cells[0]->highlight(), CellConfig::Highlight::primaryFlash);
    EXPECT_EQ(cells[1]->highlight(), CellConfig::Highlight::none);
    rig.tab.highlight(CellConfig::Highlight::none, {});
    EXPECT_EQ(cells[0]->highlight(), CellConfig::Highlight::none);
    EXPECT_EQ(cells[2]->highlight(), CellConfig::Highlight::none);
}

TEST(FamilyPreviewTab, ThemeStyleDecidesWhetherThePlaceIsKept)
{
    FamilyTabRig rig;
    GridView& grid = rig.tab.gridController().gridView();
    DisplayTheme theme = rig.tab.displayConfig().theme;
    const int reloads = rig.tab.reloadCount();
    theme.background = SRGBColor{0.2, 0.3, 0.4, 1};
    rig.tab.setTheme(theme);
    EXPECT_EQ(rig.tab.reloadCount(), reloads + 1);
    EXPECT_EQ(rig.tab.displayConfig().theme, theme);
    rig.tab.hide();
    EXPECT_FALSE(grid.isVisible());
}

} // namespace
