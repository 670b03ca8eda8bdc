#include "lists/TableColumnSizing.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

double sharedWidth(FontTableColumn shown, const std::vector<SharedColumn>& visible, double currentWidth)
{
    double total = 0;
    double defaults = 0;
    for (const SharedColumn& column : visible) {
        total += column.width;
        if (column.kind)
            defaults += makeTableColumn(*column.kind).width;
    }
    if (defaults <= 0)
        return currentWidth;
    return total * (makeTableColumn(shown).width / defaults);
}

std::vector<double> sizeColumnsToFit(const std::vector<FitColumn>& columns, double available)
{
    std::vector<double> widths;
    widths.reserve(columns.size());
    double used = 0;
    for (const FitColumn& column : columns) {
        widths.push_back(column.width);
        if (column.visible)
            used += column.width;
    }
    // Each round hands the rest to the columns that can still move in its
    // direction; a column that reaches a bound drops out. Every round either
    // uses the rest up or pins at least one column, so it ends.
    double rest = available - used;
    for (std::size_t round = 0; round <= columns.size() && std::fabs(rest) >= 0.5; ++round) {
        double weight = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const FitColumn& c = columns[i];
            if (!c.visible || !c.autoresizing)
                continue;
            if ((rest > 0 && widths[i] < c.maxWidth) || (rest < 0 && widths[i] > c.minWidth))
                weight += std::max(widths[i], 1.0);
        }
        if (weight <= 0)
            break;
        double given = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const FitColumn& c = columns[i];
            if (!c.visible || !c.autoresizing)
                continue;
            if (!((rest > 0 && widths[i] < c.maxWidth) || (rest < 0 && widths[i] > c.minWidth)))
                continue;
            const double wanted = widths[i] + rest * std::max(widths[i], 1.0) / weight;
            const double next = std::clamp(wanted, c.minWidth, std::max(c.minWidth, c.maxWidth));
            given += next - widths[i];
            widths[i] = next;
        }
        rest -= given;
    }
    return widths;
}

ContentFit fitToContent(double minWidth, double maxWidth, int rowCount,
                        const std::function<std::optional<double>(int row)>& fittingWidth)
{
    ContentFit fit{minWidth, 0};
    if (maxWidth == minWidth)
        return fit;
    for (int row = 0; row < rowCount && fit.width < maxWidth; ++row) {
        std::optional<double> measure = fittingWidth(row);
        ++fit.measured;
        if (!measure)
            continue;
        fit.width = std::max(fit.width, std::ceil(*measure) + 6);
    }
    fit.width = std::min(fit.width, maxWidth);
    return fit;
}

double contentWidth(const std::vector<ContentColumn>& columns, double spacing, double margin)
{
    double sum = 0;
    for (const ContentColumn& column : columns) {
        if (!column.visible)
            continue;
        sum += (column.autoresizing ? column.minWidth : column.width) + spacing;
    }
    return sum + 2 * margin;
}

} // namespace glyphora
