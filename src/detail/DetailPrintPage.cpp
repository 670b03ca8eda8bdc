#include "detail/DetailPrintPage.h"

#include "foundation/TextHelpers.h"
#include "foundation/UnicodeScalars.h"
#include "lists/OverviewTablePreview.h"

#include <algorithm>
#include <cmath>

namespace glyphora::DetailPrintPage {

double pointSize(const DisplayConfig& config)
{
    // A size of 0 would make the margin allowance infinite.
    return std::isfinite(config.pointSize) && config.pointSize > 0 ? config.pointSize : fallbackPointSize;
}

double previewHeight(const DisplayConfig& config, double pageWidth)
{
    DisplayConfig sized = config;
    sized.pointSize = pointSize(config);
    return OverviewTablePreview::height(sized, pageWidth);
}

TablePlacement tablePlacement(double pageWidth)
{
    const double width = std::round(std::min(pageWidth, std::max(0.7 * pageWidth, 300.0)));
    return {width, std::round((pageWidth - width) / 2)};
}

Frames layout(const DisplayConfig& config, double pageWidth, double tableHeight)
{
    Frames frames;
    const double preview = previewHeight(config, pageWidth);
    frames.preview = Rect{{0, 0}, {pageWidth, preview}};
    const TablePlacement place = tablePlacement(pageWidth);
    frames.table = Rect{{0, spacing}, {place.width, tableHeight + 2}};
    frames.border = Rect{{place.x, preview + spacing}, {place.width, frames.table.size.height + 2 * spacing}};
    frames.pageHeight = preview + spacing + frames.border.size.height + spacing;
    return frames;
}

std::string printedValue(const std::string& value)
{
    // Most values are short: only a value of that many bytes can be too long.
    if (value.size() <= maximumValueLength)
        return value;
    return glyphora::truncate(value, maximumValueLength, "\u2026");
}

std::vector<Row> printedRows(std::vector<Row> rows)
{
    for (Row& row : rows)
        row.second = printedValue(row.second);
    return rows;
}

} // namespace glyphora::DetailPrintPage
