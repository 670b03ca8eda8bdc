// What the overview's cells draw for the sample texts a person chooses:
// "Font Names" draws each cell's own name in its font.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "ProgramSweep.h"
#include "ScratchPreferences.h"
#include "SweepStates.h"
#include "lists/qt/GridController.h"
#include "preview/qt/PreviewGridCell.h"
#include "ui/grid/qt/GridView.h"
#include "window/OverviewCoordinator.h"

#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

// The pixels of the picture that differ from its first one.
int inkedPixels(const QImage& image)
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

std::vector<PreviewGridCell*> shownCells(GridController& grid)
{
    std::vector<PreviewGridCell*> cells;
    for (GridCell* cell : grid.gridView().visibleCells())
        if (auto* preview = dynamic_cast<PreviewGridCell*>(cell))
            cells.push_back(preview);
    return cells;
}

// View › Preview › Font Names: every cell draws its own name, in its font,
// where it drew the sample before.
TEST(AppSampleTexts, FontNamesDrawsEachCellsNameInItsFont)
{
    testing::resetSharedPreferences();
    AppLibraryWorld w(testing::TemporaryLibrary::defaultFonts(), nullptr,
                      [] { Overview::save(Overview::Display::grid, Preferences::shared()); });
    GridController* grid = testing::sweepGrid(w);
    ASSERT_TRUE(grid);

    QAction* names = testing::menuItem(*w.window().menuBar(), testing::MenuPath{{QStringLiteral("View"),
                                                                                  QStringLiteral("Preview"),
                                                                                  QStringLiteral("Font Names")}});
    ASSERT_TRUE(names && names->isEnabled());
    names->trigger();
    const auto drawn = [&] {
        const auto cells = shownCells(*grid);
        if (cells.empty())
            return false;
        for (PreviewGridCell* cell : cells) {
            const auto* text = std::get_if<DisplayContent::Text>(&cell->displayConfig().content.value);
            if (!text || !cell->title() || text->text != *cell->title() || !cell->image() ||
                inkedPixels(cell->image()->image) < 20)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(testing::processEventsUntil(drawn, 10000)) << "a cell draws nothing for Font Names";
    for (PreviewGridCell* cell : shownCells(*grid))
        EXPECT_EQ(std::get<DisplayContent::Text>(cell->displayConfig().content.value).text, cell->title().value_or(""));
}

} // namespace
} // namespace glyphora
