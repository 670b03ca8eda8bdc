#pragma once
// The point size of the detail pane's header preview for a scroll offset of
// the pane's content: the configured size at the top, shrinking along a
// straight line to 30 points one expanded header height further down, and
// growing a little while the content is pulled down past its top. Across a
// switch of content the header continues from the size it showed (`base`)
// until the plain curve catches up. Pure arithmetic; the pane owns one
// instance and uses it on the main thread.

#include "preview/DisplayConfig.h"
#include "lists/OverviewTablePreview.h"

#include <optional>

namespace glyphora {

class DetailPreviewSize {
public:
    // Below this size previews never collapse, and collapsing ends here.
    static constexpr double collapsedPointSize = 30;
    // The expanded header is never lower than this.
    static constexpr double minimumHeight = OverviewTablePreview::minimumHeight;

    struct Base {
        double size = 0;      // the point size the header showed
        double scrollPos = 0; // the content offset it belonged to
        friend bool operator==(const Base&, const Base&) = default;
    };

    struct PreviewSize {
        double pointSize = 0;
        double height = 0;             // the header preview at pointSize
        double width = 0;              // the width it was computed for
        double topCellHeight = 0;      // at the size the collapse starts from
        double expandedCellHeight = 0; // at the configured size
        friend bool operator==(const PreviewSize&, const PreviewSize&) = default;
    };

    // True once the user set a size from the toolbar: the header then keeps
    // the configured size, rounded, at every offset.
    bool isExpandLocked = false;
    // Set by the pane when it switches content; narrowed or dropped here.
    std::optional<Base> base;

    // The header for the content offset at the pane's width; stores what
    // became of `base`.
    PreviewSize previewSize(const DisplayConfig& config, double offset, double width);
    // The height previewSize() would give, leaving `base` alone.
    double height(const DisplayConfig& config, double offset, double width) const;

    // The header preview's height for the configured size at a width: the
    // sample's line (shrunk to fit with auto size) plus room around it,
    // truncated to whole points and never below minimumHeight.
    static double expandedHeight(const DisplayConfig& config, double width);

private:
    struct Outcome {
        double pointSize = 0;
        std::optional<Base> base; // what applies, with its narrowed offset
        double expanded = 0;      // E
        double catchUp = 0;       // t: where the plain collapse reaches the base's size
    };
    Outcome compute(const DisplayConfig& config, double offset, double width) const;
};

} // namespace glyphora
