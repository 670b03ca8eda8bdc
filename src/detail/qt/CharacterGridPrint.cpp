#include "detail/qt/CharacterGridPrint.h"

#include "detail/qt/PrintedPreview.h"
#include "preview/PreviewCellSize.h"
#include "ui/grid/GridPages.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"

#include <QPainter>

namespace glyphora {

namespace {

constexpr double gridPreviewScale = 300.0 / 72.0;

QRectF toRectF(const Rect& rect) { return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}; }

} // namespace

CharacterGridPrint::CharacterGridPrint(FontItem font, std::vector<Character> list)
    : font_(std::move(font)), list_(std::move(list))
{
}

DisplayConfig CharacterGridPrint::cellConfig(std::int64_t index) const
{
    DisplayConfig config = config_;
    if (index >= 0 && index < static_cast<std::int64_t>(list_.size())) {
        const Character& item = list_[static_cast<std::size_t>(index)];
        config.content = item.scalar != 0 ? DisplayContent::character(item.scalar) : DisplayContent::glyph(item.glyph);
    }
    config.alignment = DisplayConfig::Alignment::center;
    return config;
}

GridGeometry CharacterGridPrint::geometry(Size pageSize) const
{
    GridGeometry grid;
    const PreviewCellSize cell = PreviewCellSize::forGrid(cellConfig(0), true, pageSize.width);
    grid.cellWidth = cell.width;
    grid.cellHeight = cell.height;
    grid.cellCount = static_cast<std::int64_t>(list_.size());
    grid.gridSize = gridSize_;
    grid.layout = GridLayoutMode::fill;
    return GridPages::laidOutFor(grid, pageSize);
}

Size CharacterGridPrint::size(Size pageSize)
{
    return geometry(pageSize).contentSize();
}

int CharacterGridPrint::pageCount(Size pageSize)
{
    return static_cast<int>(GridPages::pageRects(geometry(pageSize), pageSize).size());
}

Rect CharacterGridPrint::rect(int page, Size pageSize)
{
    const auto pages = GridPages::pageRects(geometry(pageSize), pageSize);
    if (page < 1 || page > static_cast<int>(pages.size()))
        return {};
    return pages[static_cast<std::size_t>(page - 1)];
}

void CharacterGridPrint::paintPage(QPainter& painter, int page, Size pageSize)
{
    const GridGeometry grid = geometry(pageSize);
    const Rect area = rect(page, pageSize);
    if (area.size.height <= 0)
        return;
    painter.save();
    painter.setClipRect(QRectF(0, 0, area.size.width, area.size.height));
    painter.translate(-area.origin.x, -area.origin.y);
    if (const auto range = grid.indexRange(area)) {
        for (std::int64_t index = range->start; index <= range->end && index < grid.cellCount; ++index) {
            const Rect cell = grid.rectForCell(index);
            const QImage image = printedPreview(font_, cellConfig(index), cell.size.width, cell.size.height,
                                                gridPreviewScale);
            if (!image.isNull())
                painter.drawImage(toRectF(cell), image);
        }
    }
    if (gridSize_ > 0) {
        const QColor line = toQColor(Theme::print().Interface);
        for (const Rect& lineRect : grid.lineRects(area, grid.printLineWidth()))
            painter.fillRect(toRectF(lineRect), line);
    }
    painter.restore();
}

} // namespace glyphora
