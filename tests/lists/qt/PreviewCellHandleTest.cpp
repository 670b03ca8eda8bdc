// Cells handed from the overview to a detail screen: one made apart from
// the grid for a font not on screen, and one of the grid that goes away.

#include "lists/qt/PreviewCellHandle.h"

#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "qt/TemporaryLibrary.h"
#include "preview/qt/EngineImageSource.h"
#include "preview/qt/PreviewCell.h"

#include <gtest/gtest.h>

namespace glyphora {

TEST(PreviewCellHandle, DetachedCellShowsTheFontAsSpecified)
{
    testing::TemporaryLibrary library;
    const ManagedFont stored = library.fonts().front();
    const auto item = library.storage()->makeResultsContainer(stored.id)->firstItem();
    ASSERT_TRUE(item);

    DisplayConfig config;
    config.content = DisplayContent::text("Hamburg");
    config.pointSize = 36;
    for (const std::optional<int> collected : {std::optional<int>(), std::optional<int>(0), std::optional<int>(2)}) {
        auto handle = PreviewCellHandle::makeDetached({*item, "Detached Title", config, {240, 120}, collected});
        PreviewCell* cell = handle->cell();
        ASSERT_TRUE(cell);
        EXPECT_EQ(handle->fontItem()->id(), stored.id);
        EXPECT_EQ(cell->title(), std::optional<std::string>("Detached Title"));
        EXPECT_EQ(cell->geometry(), QRect(0, 0, 240, 120));
        EXPECT_EQ(cell->displayConfig().pointSize, 36);
        EXPECT_EQ(cell->selection(),
                  collected == 2 ? CellConfig::Selection::full : CellConfig::Selection::none);
        if (collected == 2) {
            cell->show();
            cell->renderIfNeeded(QSizeF(240, 120), true);
            EXPECT_TRUE(testing::waitUntil([&] { return cell->image().has_value(); }));
            testing::saveShot(*cell, "overview-detached-cell");
        }
    }
}

TEST(PreviewCellHandle, GridCellThatGoesAwayLeavesNoFont)
{
    auto* cell = new PreviewCell(std::make_unique<EngineImageSource>());
    cell->setFontItem(FontItem("grid-font", nullptr, {}, {}, {}));
    PreviewCellHandle handle(cell);
    EXPECT_EQ(handle.fontItem()->id(), "grid-font");
    delete cell;
    EXPECT_FALSE(handle.fontItem());
    EXPECT_EQ(handle.cell(), nullptr);
}

} // namespace glyphora
