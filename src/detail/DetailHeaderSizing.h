#pragma once
// How high the header preview of the detail pane is for the display
// settings, the body's scroll position and the pane's width, and the lock
// that a click on the header toggles. Plain values, no Qt.

#include "preview/DisplayConfig.h"

#include <optional>

namespace glyphora {

struct HeaderPreviewSize {
    double pointSize = 0;
    double height = 0;
    double width = 0;
    // The cell's height at the top size and at the expanded size.
    double topCellHeight = 0;
    double expandedCellHeight = 0;
    friend bool operator==(const HeaderPreviewSize&, const HeaderPreviewSize&) = default;
};

class DetailHeaderSizing {
public:
    struct Base {
        double size = 0;
        double scrollPos = 0;
    };

    virtual ~DetailHeaderSizing() = default;
    virtual HeaderPreviewSize size(const DisplayConfig& config, double scrollPosition, double width) const = 0;

    // The header keeps its expanded size while locked.
    bool isExpandLocked = false;
    // The point size and scroll position the sizing starts from; none: the
    // display settings' point size at the top.
    std::optional<Base> base;
};

// A header of one height whatever the scrolling: the cell height the pane
// opened with, the display settings' point size.
class FixedHeaderSizing final : public DetailHeaderSizing {
public:
    explicit FixedHeaderSizing(double cellHeight) : cellHeight_(cellHeight) {}
    HeaderPreviewSize size(const DisplayConfig& config, double, double width) const override
    {
        return {config.pointSize, cellHeight_, width, cellHeight_, cellHeight_};
    }

private:
    double cellHeight_;
};

} // namespace glyphora
