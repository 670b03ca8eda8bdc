#pragma once
// The size of the cells of a grid of previews, in whole points: wide enough
// for the configured point size, never narrower than a twentieth of the
// grid, never lower than wide. The grids' data sources answer their grid
// view's request for a cell size with it.

#include "preview/DisplayConfig.h"

namespace glyphora {

struct PreviewCellSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PreviewCellSize&, const PreviewCellSize&) = default;

    // For a grid `gridWidth` points wide; compact cells have smaller margins.
    static PreviewCellSize forGrid(const DisplayConfig& config, bool compact, double gridWidth);
};

} // namespace glyphora
