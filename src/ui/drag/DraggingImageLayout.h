#pragma once
// The arithmetic of the image that follows the pointer while fonts, tags or
// characters are dragged: a rounded label with the item's title, an optional
// count badge at its trailing top corner, an optional icon (over the leading
// top corner with an optional arrow, or inside the label at its leading
// side) and a shadow. Text is measured by the caller; this file only places.
//
// Frames are in the drag item's coordinates with y growing UPWARDS (the
// label's lower-left corner at the origin before the final shift), as the
// components of the drag are described; DraggingImageFactory flips them when
// it paints them into one pixmap. Every round() rounds half away from zero.

#include "foundation/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct DraggingImageMetrics {
    static constexpr double padding = 6;       // above and below the title
    static constexpr double cornerRadius = 7;  // of the label
    static constexpr double maxTitleWidth = 180;
    static constexpr double shadowBlur = 6;
    static constexpr double shadowOffsetY = -2; // downwards
    static constexpr double shadowAlpha = 0.3;
    static constexpr double titlePointSize = 13;
    static constexpr double badgePointSize = 11;
    static constexpr double badgeMinHeight = 16;
    static constexpr double maxIconSide = 32;
    // The vertical distance between the items of one drag.
    static constexpr double itemStep = 30;
};

enum class DragArrow { leading, trailing, none };

struct DraggingIconSpec {
    enum class Kind { corner, inlineIcon };
    Kind kind = Kind::corner;
    Size imageSize;                  // the icon image's own size
    DragArrow arrow = DragArrow::none; // corner icons only
};

struct DraggingImageInput {
    bool rightToLeft = false;
    Size titleSize;                       // measured, before the width limit
    std::optional<Size> badgeTextSize;    // measured badge text; none for no badge
    std::optional<DraggingIconSpec> icon;
    Size arrowSize;                       // the arrow image's size
};

struct DraggingComponent {
    std::string key; // "bg", "label", "count", "icon", "arrow"
    Rect frame;
    // The arrow's image: pointing right (towards the icon from its left) or left.
    bool pointsRight = false;
    friend bool operator==(const DraggingComponent&, const DraggingComponent&) = default;
};

struct DraggingImageLayout {
    double leftInset = 0;
    double rightInset = 0;
    double titleWidth = 0;  // ceil of the measured width, at most maxTitleWidth
    Size label;             // the rounded label
    Size labelImage;        // the label with room for its shadow
    Rect labelRect;         // the label inside labelImage, top-down coordinates
    std::vector<DraggingComponent> components;

    const DraggingComponent* component(const std::string& key) const;
};

// The size of a badge whose text measures `textSize`.
Size badgeSize(Size textSize);

// Places every component, in the order bg, label, count, icon, arrow.
DraggingImageLayout layoutDraggingImage(const DraggingImageInput& input);

} // namespace glyphora
