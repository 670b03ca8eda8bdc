#pragma once
// Where a preview cell gets its bitmaps: one source per cell starts a
// render of a font sample for a size and scale and hands the finished image
// back on the main thread, for the newest request only. The program's
// source renders through the preview engine on the render stack; tests give
// a cell a source they answer themselves.

#include "library/FontItem.h"
#include "preview/DisplayConfig.h"
#include "preview/PreviewGeometry.h"

#include <QImage>

#include <functional>

namespace glyphora {

struct PreviewImage {
    // At the render's scale (its device pixel ratio).
    QImage image;
    // Where the sample was drawn, in points of the cell that asked.
    PreviewGeometry::DrawnGeometry drawn;
    // The sample measured at size 1, and the number of characters its
    // tracking spreads over: what moving the bitmap to another cell size needs.
    NormSize normSize;
    double characterCount = 1;
};

class PreviewImageSource {
public:
    struct Request {
        FontItem item;
        DisplayConfig config;
        double width = 0;
        double height = 0;
        double scale = 1;
        // Measure the sample afresh rather than reuse the last measurement.
        bool forceRecalcSize = false;
        // Wait in the render stack's group until its owner runs the group.
        bool grouped = false;
    };

    virtual ~PreviewImageSource() = default;
    // Replaces the earlier request; `deliver` runs on the main thread, for
    // the newest request only, and never after cancel().
    virtual void request(const Request& request, std::function<void(PreviewImage)> deliver) = 0;
    virtual void cancel() = 0;
};

} // namespace glyphora
