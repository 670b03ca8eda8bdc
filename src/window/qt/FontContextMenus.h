#pragma once
// The font context menu of the font lists (grid and table), through their
// list delegate: its font delegate builds the menu, answers its own rows,
// and the list answers the rest (details, quick attach). Main thread.

#include "fileops/FontDelegate.h"
#include "fileops/MenuFonts.h"
#include "lists/FontListDelegate.h"

#include <QPoint>

#include <functional>

#include <vector>

class QMenu;
class QWidget;

namespace glyphora {

// The menu for the fonts, opened at `globalPos` over `view`; none without a
// font delegate or fonts. The menu deletes itself once closed.
// Marks the fonts a quick-attach popover works on while it shows: called with
// them as it opens and with none once it has completed.
using AttachMarker = std::function<void(const std::vector<ManagedFont>& fonts)>;

// The fonts are handed over: every row of the menu shares them; a row that
// needs their records (quick attach) reads them when it runs.
QMenu* makeFontContextMenu(FontListDelegate& list, MenuFonts fonts,
                           const FontDelegate::Origin& origin, QWidget& view, QPoint globalPos,
                           AttachMarker mark = nullptr);
// The quick-attach popover for the fonts below `globalPos` of `view`.
void showFontQuickAttach(FontListDelegate& list, const std::vector<ManagedFont>& fonts,
                         const FontDelegate::Origin& origin, QWidget& view, QPoint globalPos,
                         AttachMarker mark = nullptr);

} // namespace glyphora
