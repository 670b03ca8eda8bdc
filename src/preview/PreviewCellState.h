#pragma once
// What a preview cell must redo, from what changed: measure the sample
// afresh (previewInvalid), draw a new bitmap at an unchanged size
// (previewDisplayInvalid) or only move and scale the bitmap it has
// (previewLayoutInvalid). The cell keeps this state; its widget starts the
// renders and paints. Main thread only.

#include "foundation/Geometry.h"
#include "library/FontItem.h"
#include "preview/DisplayConfig.h"

#include <optional>
#include <string>

namespace glyphora {

struct PreviewCellFlags {
    bool previewInvalid = false;
    bool previewLayoutInvalid = false;
    bool previewDisplayInvalid = false;
    friend bool operator==(const PreviewCellFlags&, const PreviewCellFlags&) = default;
};

class PreviewCellState {
public:
    // No options, an empty text, point size 30, centred, day theme.
    static DisplayConfig initialConfig();

    const std::optional<FontItem>& fontItem() const { return fontItem_; }
    // Another font (or none where there was one, or one where there was
    // none) must be measured and drawn afresh.
    void setFontItem(std::optional<FontItem> item);

    const DisplayConfig& displayConfig() const { return config_; }
    // Stores the configuration, normalised: an empty text shows `text` when
    // one is given (owners pass the title), glyph contents compare with no
    // font, a single character is never compare-fitted. Marks what the
    // change needs; the compare fit alone marks nothing. Returns whether the
    // display theme changed.
    bool configure(DisplayConfig config, const std::optional<std::string>& text);

    PreviewCellFlags flags;
    bool hasRendered = false;

    // Whether a render must start for `size`: always when something is
    // invalid; otherwise only when the size differs from the last render's
    // (zero without one) and no live resize is running.
    bool needsRender(Size size, Size lastRenderSize, bool inLiveResize) const;
    // The cell's frame size changed.
    void sizeChanged();
    // A render was installed; `dirtyLayout` when the bitmap does not show as
    // drawn. Returns whether the layout must be redone.
    bool renderFinished(bool dirtyLayout);

private:
    std::optional<FontItem> fontItem_;
    DisplayConfig config_ = initialConfig();
};

} // namespace glyphora
