#pragma once
// The rules of the detail pane's font commands, apart from the widgets:
// which fonts a Quick Attach reaches from where it was asked, which menu a
// held press opens, when a click or a key collects, and how the header
// shows how a menu, popover or drag ended. Main thread only.

#include "storage/ManagedFont.h"
#include "ui/grid/CellConfig.h"

#include <cstdint>
#include <vector>

namespace glyphora {

// The font sets the commands act on.
struct DetailFontSets {
    // The viewed font, or its whole family while "targetFamilyInDetail" is on.
    std::vector<ManagedFont> header;
    // Every font of the family.
    std::vector<ManagedFont> family;
    // The selection of a family tab on screen, else the header fonts.
    std::vector<ManagedFont> targeted;
    // On a family tab the family's fonts in the Quick Collection; on
    // another tab the header fonts when the header shows them collected.
    std::vector<ManagedFont> collected;
};

// Where a Quick Attach was asked for: the header (single), the family menu
// (family), the pane's command (targeted) or a collection menu (collected).
enum class DetailFontOrigin { single, family, targeted, collected };

struct DetailQuickAttachTarget {
    std::vector<ManagedFont> fonts;
    // Whether a family tab on screen marks the fonts while the popover shows.
    bool marksFamilyTab = false;
};
DetailQuickAttachTarget detailQuickAttachTarget(const DetailFontSets& sets, DetailFontOrigin origin);

// "cellActionPrimary" 1 or 2: clicks collect fonts, Select All and
// Deselect All reach the Quick Collection, and Space does not close.
constexpr bool detailClicksCollect(std::int64_t cellActionPrimary)
{
    return cellActionPrimary == 1 || cellActionPrimary == 2;
}

enum class DetailPressMenu { none, activation, collection };
// The menu a held press opens: the activation menu over the indicator; the
// collection menu for a collected font when the press collects (over an
// action button that collects, or anywhere else when a click collects,
// "cellActionPrimary" 2); else none, and the press may start a drag.
DetailPressMenu detailPressMenu(bool overActivation, bool overAction, bool actionCollects,
                                std::int64_t cellActionPrimary, bool fontIsCollected);

// The header's highlight once the Quick Attach popover closed.
constexpr CellConfig::Highlight detailHighlightAfterAttach(bool attachedAny)
{
    return attachedAny ? CellConfig::Highlight::primaryFlash : CellConfig::Highlight::none;
}

// How a drag of the header's fonts ended: copied somewhere, moved away (the
// desktop's Trash takes a move), or anything else (refused, cancelled).
enum class DetailDragOutcome { copied, moved, other };
constexpr CellConfig::Highlight detailHighlightAfterDrag(DetailDragOutcome outcome)
{
    switch (outcome) {
    case DetailDragOutcome::copied: return CellConfig::Highlight::primaryFlash;
    case DetailDragOutcome::moved: return CellConfig::Highlight::secondaryFlash;
    case DetailDragOutcome::other: return CellConfig::Highlight::none;
    }
    return CellConfig::Highlight::none;
}

} // namespace glyphora
